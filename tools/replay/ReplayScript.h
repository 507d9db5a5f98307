#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A script of timed inputs for the frame replay tool, one event a line:
//
//   <ms> <action> [arguments]      # ms since the main loop began; '#' starts a comment
//   seed <n>                       # fixes the random answers (a --seed given to the tool wins)
//
// Actions: press/release/tap <key>, type <text> (one key a step, Shift where the text
// needs it), move <x> <y> (frame pixels), down, up (left button), click <x> <y>,
// menu <command id>, button <index>, foreground on|off, shot <file.png>, quit,
// text <text> (committed text in one event: a paste, an input method's commit).
// Key names: Return, space, BackSpace, Shift, Left, Right, Up, Down, F1, a-z, 0-9,
// aring, adiaeresis, odiaeresis, plus, comma, minus, period, apostrophe.
struct ReplayEvent {
    enum class Kind { Press, Release, Tap, Move, Down, Up, Menu, Button, Foreground, Shot, Quit, Text };
    uint32_t atMs = 0;
    Kind kind = Kind::Tap;
    int key = 0;    // virtual key of Press, Release, Tap
    int32_t x = 0;  // Move; Menu id and Button index go in x; Foreground 0 or 1
    int32_t y = 0;
    std::string file;  // Shot; the text of Text, in the Windows Latin-1 code page
};

struct ReplayScript {
    std::vector<ReplayEvent> events;  // in time order
    std::optional<unsigned> seed;     // from a "seed" line
    std::string error;                // empty when the script parsed
};

// Virtual key of a key name; 0 when unknown.
int replayKeyCode(const std::string& name);
ReplayScript parseReplayScript(const std::string& text);
