/*
 * Turns timed script events into calls on the scripted keyboard, text input and window, and saves
 * the requested frames. runReplay creates and starts the session, playReplay runs passes until
 * each event is due, and applyReplayEvent carries out one event. The session holds the state
 * between them, so an event acts on whatever the earlier passes left.
 */
#include "tools/replay/Replay.h"

#include "platform/scripted/ScriptedMainWindow.h"
#include "tools/replay/FramePng.h"
#include "tools/replay/ScriptedSession.h"

namespace {

constexpr uint16_t QuitCommand = 40024;

}  // namespace

bool applyReplayEvent(ScriptedSession& session, const ReplayEvent& event, const std::string& outDir,
                      std::string* error) {
    ScriptedMainWindow& window = *session.window;
    using Kind = ReplayEvent::Kind;
    switch (event.kind) {
    case Kind::Press:
        session.platform.keys.press(event.key);
        break;
    case Kind::Release:
        session.platform.keys.release(event.key);
        break;
    case Kind::Tap:
        session.platform.keys.tap(event.key);
        break;
    case Kind::Text:
        session.platform.input.text(event.file);
        break;
    case Kind::Move:
        window.mouseMoveInFrame(event.x, event.y);
        break;
    case Kind::Down:
        window.mouseDown(ScriptedMainWindow::Button::Left);
        break;
    case Kind::Up:
        window.mouseUp(ScriptedMainWindow::Button::Left);
        break;
    case Kind::Menu:
        window.chooseMenu(static_cast<uint16_t>(event.x));
        break;
    case Kind::Button:
        window.clickButton(event.x);
        break;
    case Kind::Foreground:
        window.setForeground(event.x != 0);
        break;
    case Kind::Quit:
        window.chooseMenu(QuitCommand);
        break;
    case Kind::Shot: {
        FramePixels frame;
        frame.width = window.latestWidth();
        frame.height = window.latestHeight();
        frame.pixels = window.latestFrame();
        // With no output folder the script's file name is used as the path unchanged.
        const std::string path = outDir.empty() ? event.file : outDir + "/" + event.file;
        // An empty frame is reported with the same message as a file that cannot be written.
        if (frame.pixels.empty() || !writeFramePng(frame, path)) {
            if (error) {
                *error = "cannot write " + path;
            }
            return false;
        }
        break;
    }
    }
    return true;
}

bool playReplay(ScriptedSession& session, const ReplayScript& script, const std::string& outDir,
                std::string* error) {
    for (const ReplayEvent& event : script.events) {
        // No pass runs between events of equal time; an event whose time has already gone by is
        // applied at once.
        while (session.elapsedMs() < event.atMs) {
            if (!session.pass()) {
                // The program has ended, so the remaining events, shots included, are dropped and
                // the replay still succeeds.
                return true;
            }
        }
        if (!applyReplayEvent(session, event, outDir, error)) {
            return false;
        }
    }
    // Let the last events take effect, as a user would see them.
    session.runFor(40);
    return true;
}

bool runReplay(const ReplayScript& script, const std::string& outDir, std::optional<unsigned> seed,
               std::string* error) {
    // This tests whether a seed was given, not its value, so a given 0 still wins.
    ScriptedSession session(seed ? seed : script.seed);
    session.startUp();
    return playReplay(session, script, outDir, error);
}
