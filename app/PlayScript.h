// Play scripts: drive the real scene through its controls, one action per line, without a window.
#pragma once

#include <iosfwd>

namespace rs {

class Game;

// What a run reports back to the command line.
struct PlayResult {
    // 0 played to the end, 1 the game reached a scene it could not start, 2 a malformed script
    // line.
    int exitCode = 0;
};

// Actions, one per line ('#' starts a comment, except in the text of `text`); PATH is an object's
// path of names from the scene root:
//   frames N              N frames of 1/60 s
//   seconds S             frames of 1/60 s until S seconds have passed
//   click PATH            a tap on the control
//   hold PATH             presses the control and keeps it held
//   release PATH          lets go of a held control (a click when it did not move)
//   drag PATH DX DY       moves the pointer holding PATH by DX, DY canvas pixels (y downwards);
//                         a control not held gets a whole swipe
//   slider PATH VALUE     sets a slider or scroll bar
//   text PATH TEXT        types TEXT (the rest of the line) into an input field
//   key NAME down|up      presses or releases a key
//   print PATH            "PATH: VALUE": a label's text, an image's fill, else shown or hidden
//   shown PATH            "PATH: shown" or "PATH: hidden"
//   color PATH            "PATH: R G B A", the colour of its image, else of its label
//   where PATH            "PATH: X Y Z", its world position
//   speed PATH            "PATH: S km/h", a vehicle's speed with two decimals
//   pref KEY              "KEY: VALUE", the value stored now
//   quit                  ends the script
// A control that does not answer prints "refused: PATH (reason)" and the script goes on. A run
// also ends when the game reaches a scene it cannot start; the reason is printed.
PlayResult runPlayScript(Game& game, std::istream& script, std::ostream& out, std::ostream& err);

// Plays `frames` frames of 1/60 s.
PlayResult runFrames(Game& game, long long frames, std::ostream& out);

}  // namespace rs
