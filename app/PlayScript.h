// Play scripts: drive the real scene through its controls, one action per line, without a window.
#pragma once

#include <iosfwd>
#include <string>

namespace rs {

class Game;

// What a run reports back to the command line.
struct PlayResult {
    // 0 played to the end, 2 a malformed script line.
    int exitCode = 0;
};

// Actions, one per line ('#' starts a comment):
//   frames N      N frames of 1/60 s
//   seconds S     frames of 1/60 s until S seconds have passed
//   click PATH    clicks a button as a player would: only when shown and interactable,
//                 otherwise prints "refused: PATH (reason)" and goes on
//   print PATH    prints "PATH: VALUE": a label's text, an image's fill, or for buttons and
//                 other objects whether they are shown or hidden
//   quit          ends the script
// A run also ends when the game reaches a scene it cannot start; the reason is printed.
PlayResult runPlayScript(Game& game, std::istream& script, std::ostream& out, std::ostream& err);

// Plays `frames` frames of 1/60 s.
PlayResult runFrames(Game& game, long long frames, std::ostream& out);

}  // namespace rs
