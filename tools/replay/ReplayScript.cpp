/*
 * Parses a replay script into a list of input events sorted by time. The text is converted to
 * Latin-1 first, then read line by line, and one line may yield several events: typed text is
 * spread over key strokes through strokeFor, and a click becomes three mouse events. Key names go
 * through replayKeyCode. The first bad line ends parsing with an error and no events.
 */
#include "tools/replay/ReplayScript.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/VirtualKeys.h"

namespace {

// The step length of the game: typed characters go in one a step.
constexpr uint32_t KeyIntervalMs = 40;

// Where a Swedish keyboard has the keys of the question entry.
const std::map<std::string, int>& namedKeys() {
    static const std::map<std::string, int> keys = {
        {"Return", vk::Return}, {"space", vk::Space}, {"BackSpace", vk::Back}, {"Shift", vk::Shift},
        {"Left", vk::Left},     {"Right", vk::Right}, {"Up", vk::Up},          {"Down", vk::Down},
        {"F1", vk::F1},         {"aring", 0xDD},      {"adiaeresis", 0xDE},    {"odiaeresis", 0xC0},
        {"plus", 0xBB},         {"comma", 0xBC},      {"minus", 0xBD},         {"period", 0xBE},
        {"apostrophe", 0xBF},
    };
    return keys;
}

// One key press of typed text; key 0 means the character cannot be typed.
struct Stroke {
    int key = 0;
    bool shift = false;
};

// The key and Shift state that type `c` (Windows Latin-1) on a Swedish layout.
Stroke strokeFor(unsigned char c) {
    // The index of a character is the digit key that gives it with Shift: '/' is at 7, so it
    // becomes Shift and '7'. The 4 and 5 only fill their places, to keep the later characters at
    // the right index.
    static const std::string shiftedDigits = "=!\"#45&/()";
    // A letter's key code is its capital's character code, so 'b' gives 66, the same key as 'B'
    // but without Shift.
    if (c >= 'a' && c <= 'z') return {c - 'a' + 'A', false};
    if (c >= 'A' && c <= 'Z') return {c, true};
    if (c >= '0' && c <= '9') return {c, false};
    const size_t digit = shiftedDigits.find(static_cast<char>(c));
    if (digit != std::string::npos && c != '4' && c != '5') return {static_cast<int>('0' + digit), true};
    switch (c) {
    case ' ':
        return {vk::Space, false};
    case 0xE5:
        return {0xDD, false};
    case 0xC5:
        return {0xDD, true};
    case 0xE4:
        return {0xDE, false};
    case 0xC4:
        return {0xDE, true};
    case 0xF6:
        return {0xC0, false};
    case 0xD6:
        return {0xC0, true};
    case '+':
        return {0xBB, false};
    case '?':
        return {0xBB, true};
    case ',':
        return {0xBC, false};
    case ';':
        return {0xBC, true};
    case '-':
        return {0xBD, false};
    case '_':
        return {0xBD, true};
    case '.':
        return {0xBE, false};
    case ':':
        return {0xBE, true};
    case '\'':
        return {0xBF, false};
    case '*':
        return {0xBF, true};
    default:
        return {};
    }
}

// Scripts are UTF-8 text files; the program types Windows Latin-1.
std::string latin1FromUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // In UTF-8 the lead bytes C2 and C3 cover exactly U+0080 to U+00FF, the upper half of
        // Latin-1. Other bytes, and a lead byte at the very end, are copied as they are.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            // The lead byte's low two bits become the top two bits: C3 A5 gives C0 | 25 = E5.
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (next & 0x3F)));
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

}  // namespace

int replayKeyCode(const std::string& name) {
    const auto& keys = namedKeys();
    const auto found = keys.find(name);
    if (found != keys.end()) {
        return found->second;
    }
    // Only lower-case letters and digits are accepted here: "a" gives 65, while "A" and an empty
    // name give 0.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
    }
    return 0;
}

ReplayScript parseReplayScript(const std::string& text) {
    ReplayScript script;
    std::istringstream lines(latin1FromUtf8(text));
    std::string line;
    int lineNumber = 0;
    // Drops the events gathered so far, so a failed script cannot be played in part. Each use is
    // followed by a return.
    auto fail = [&](const std::string& why) {
        script.error = "line " + std::to_string(lineNumber) + ": " + why;
        script.events.clear();
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        // The cut comes before any parsing, so '#' also ends the argument of type, text or shot.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        long long at = 0;
        std::string action;
        if (!(words >> at)) {
            // The failed number read leaves its stream in an error state, so the line is read
            // again from a new one.
            std::istringstream directive(line);
            std::string word;
            long long value = -1;
            if (directive >> word && word == "seed") {
                // The wide signed type lets a negative or too large seed be seen before the cast.
                // A later seed line replaces an earlier one.
                if (!(directive >> value) || value < 0 || value > 0xFFFFFFFFLL) {
                    fail("expected a seed from 0 to 4294967295");
                    return script;
                }
                script.seed = static_cast<unsigned>(value);
                continue;
            }
            // Blank and comment-only lines are skipped; '\r' counts as blank so that files with
            // Windows line ends parse.
            if (line.find_first_not_of(" \t\r") != std::string::npos) {
                fail("expected a time in milliseconds");
                return script;
            }
            continue;
        }
        if (at < 0 || !(words >> action)) {
            fail("expected a time and an action");
            return script;
        }
        ReplayEvent event;
        event.atMs = static_cast<uint32_t>(at);
        using Kind = ReplayEvent::Kind;
        if (action == "press" || action == "release" || action == "tap") {
            std::string name;
            words >> name;
            event.key = replayKeyCode(name);
            // A missing name is caught here too, since the empty name has no key code.
            if (event.key == 0) {
                fail("unknown key '" + name + "'");
                return script;
            }
            event.kind = action == "press" ? Kind::Press : action == "release" ? Kind::Release : Kind::Tap;
            script.events.push_back(event);
        } else if (action == "type") {
            std::string rest;
            std::getline(words, rest);
            // Only the one space that separates the action from its text is removed; further
            // spaces are typed.
            if (!rest.empty() && rest[0] == ' ') {
                rest.erase(0, 1);
            }
            uint32_t t = event.atMs;
            for (unsigned char c : rest) {
                const Stroke stroke = strokeFor(c);
                if (stroke.key == 0) {
                    fail(std::string("cannot type '") + static_cast<char>(c) + "'");
                    return script;
                }
                if (stroke.shift) {
                    script.events.push_back({t, Kind::Press, vk::Shift, 0, 0, {}});
                }
                script.events.push_back({t, Kind::Tap, stroke.key, 0, 0, {}});
                // Shift goes up together with the next character's keys (before them), so
                // the step that reads this key still sees it down wherever the step clock
                // stands.
                if (stroke.shift) {
                    script.events.push_back({t + KeyIntervalMs, Kind::Release, vk::Shift, 0, 0, {}});
                }
                t += KeyIntervalMs;
            }
        } else if (action == "text") {
            // Takes the rest of the line, spaces included, and may be empty. It is already
            // Latin-1, as the whole script was converted first.
            std::getline(words, event.file);
            if (!event.file.empty() && event.file[0] == ' ') {
                event.file.erase(0, 1);
            }
            event.kind = Kind::Text;
            script.events.push_back(event);
        } else if (action == "move" || action == "click") {
            if (!(words >> event.x >> event.y)) {
                fail("expected x and y");
                return script;
            }
            event.kind = Kind::Move;
            script.events.push_back(event);
            // The pointer is moved before the button goes down, and the button stays down for one
            // step: a click at 500 is released at 540.
            if (action == "click") {
                script.events.push_back({event.atMs, Kind::Down, 0, 0, 0, {}});
                script.events.push_back({event.atMs + KeyIntervalMs, Kind::Up, 0, 0, 0, {}});
            }
        } else if (action == "down" || action == "up") {
            event.kind = action == "down" ? Kind::Down : Kind::Up;
            script.events.push_back(event);
        } else if (action == "menu" || action == "button") {
            if (!(words >> event.x)) {
                fail("expected a number");
                return script;
            }
            event.kind = action == "menu" ? Kind::Menu : Kind::Button;
            script.events.push_back(event);
        } else if (action == "foreground") {
            std::string state;
            words >> state;
            if (state != "on" && state != "off") {
                fail("expected on or off");
                return script;
            }
            event.kind = Kind::Foreground;
            event.x = state == "on" ? 1 : 0;
            script.events.push_back(event);
        } else if (action == "shot") {
            // The name is a single word, so it ends at the first space.
            if (!(words >> event.file)) {
                fail("expected a file name");
                return script;
            }
            event.kind = Kind::Shot;
            script.events.push_back(event);
        } else if (action == "quit") {
            event.kind = Kind::Quit;
            script.events.push_back(event);
        } else {
            fail("unknown action '" + action + "'");
            return script;
        }
    }
    // Lines may stand in any order, and typed text may run on past the time of the next line. The
    // sort must be stable: events of equal time keep their script order, which puts Shift down
    // before its key and Shift up before the next one.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.atMs < b.atMs; });
    return script;
}
