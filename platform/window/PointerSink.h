// Where the window sends the pointer: positions in reference pixels of the 1280 x 720 canvas;
// the mouse is pointer 0, each finger the lowest number free when it touched.
#pragma once

namespace rs {

class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void pointerDown(int id, float x, float y) = 0;
    virtual void pointerMove(int id, float x, float y, bool held) = 0;
    virtual void pointerUp(int id, float x, float y) = 0;
    // Wheel notches, positive away from the player.
    virtual void scroll(float notches) = 0;
};

}  // namespace rs
