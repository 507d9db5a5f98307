// The web program's entry: the page loads the module, then starts the program with
// pellvikStart and calls pellvikFrame once per animation frame. The backend comes first,
// then the process-wide objects, then the shared shell, as in the desktop programs'
// entries; the page's events come in through the other exported functions between frames.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/ProcessObjects.h"
#include "app/Shell.h"
#include "game/AnswerGame.h"
#include "platform/HttpClient.h"
#include "platform/Services.h"
#include "platform/web/WebMainWindow.h"
#include "platform/web/WebPlatform.h"

namespace {

struct WebProgram {
    explicit WebProgram(WebClock::Mode mode)
        : platform(mode),
          shell(objects, [this](FrameSource& frame, InputEvents& pointer, const char* title) {
              auto made =
                  std::make_unique<WebMainWindow>(frame, pointer, title, platform.buttons);
              window = made.get();
              return std::unique_ptr<MainWindow>(std::move(made));
          }) {}

    WebPlatform platform;
    ProcessObjects objects;
    Shell shell;
    WebMainWindow* window = nullptr;  // owned by the shell
    uint32_t loopStart = 0;
    uint32_t stepsTaken = 0;  // by the passes; a resync moves the count without steps
    bool running = false;
};

std::unique_ptr<WebProgram> program;

}  // namespace

extern "C" {

// Starts the program: `seed` >= 0 fixes the random answers; `virtualClock` runs it on the
// clock that only the page's test functions advance.
EMSCRIPTEN_KEEPALIVE int pellvikStart(int seed, int virtualClock) {
    if (program) return 0;
    program = std::make_unique<WebProgram>(virtualClock ? WebClock::Mode::Virtual : WebClock::Mode::Real);
    if (seed >= 0) program->shell.setRandomSeed(unsigned(seed));
    program->shell.startUp();
    program->loopStart = program->platform.clock.nowMs();
    program->running = true;
    return 1;
}

// One pass of the main loop. 0 once the program has quit (and shut down).
EMSCRIPTEN_KEEPALIVE int pellvikFrame() {
    if (!program || !program->running) return 0;
    AnswerGame* game = program->shell.game();
    const uint32_t before = game ? game->stepCount : 0;
    const bool more = program->shell.runPass();
    if (game) program->stepsTaken += game->stepCount - before;
    if (!more) {
        program->running = false;
        program->shell.shutDown();
        return 0;
    }
    return 1;
}

// Virtual clock only: passes until `ms` have gone since the loop began, each pass taking
// at least a millisecond, as the frame replay tool runs its scripts.
EMSCRIPTEN_KEEPALIVE int pellvikRunUntil(uint32_t ms) {
    if (!program || !program->running || !program->platform.clock.isVirtual()) return 0;
    WebClock& clock = program->platform.clock;
    while (clock.nowMs() - program->loopStart < ms) {
        const uint32_t before = clock.nowMs();
        if (!pellvikFrame()) return 0;
        if (clock.nowMs() == before) clock.advance(1);
    }
    return 1;
}

// Virtual clock only: time passes without any pass of the loop (a page in the background).
EMSCRIPTEN_KEEPALIVE void pellvikAdvanceClock(uint32_t ms) {
    if (program && program->platform.clock.isVirtual()) program->platform.clock.advance(ms);
}

// Milliseconds until the next step is due by the runner's clock; 0 when one is due now.
EMSCRIPTEN_KEEPALIVE int pellvikMsUntilStep() {
    if (!program || !program->shell.game()) return 0;
    const AnswerGame& game = *program->shell.game();
    const uint32_t elapsed = program->platform.clock.nowMs() - game.clockStart;
    const int32_t ahead = int32_t(game.stepCount * game.stepLength - elapsed);
    return ahead > 0 ? ahead : 0;
}

EMSCRIPTEN_KEEPALIVE uint32_t pellvikElapsed() {
    return program ? program->platform.clock.nowMs() - program->loopStart : 0;
}

EMSCRIPTEN_KEEPALIVE uint32_t pellvikStepCount() {
    return program && program->shell.game() ? program->shell.game()->stepCount : 0;
}

// Steps the passes have taken (a resync drops steps without taking them).
EMSCRIPTEN_KEEPALIVE uint32_t pellvikStepsTaken() { return program ? program->stepsTaken : 0; }

EMSCRIPTEN_KEEPALIVE int pellvikFramesPut() {
    return program && program->window ? program->window->framesPut() : 0;
}

// edge 1 press, 0 release; the DOM key as UTF-8; modifiers as WebKeyInput's bits. 1 when
// the program took the key.
EMSCRIPTEN_KEEPALIVE int pellvikKey(int press, uint32_t physicalKey, const char* domKey, int modifiers) {
    if (!program) return 0;
    return program->platform.keyInput.handle(press ? WebKeyInput::Edge::Press : WebKeyInput::Edge::Release,
                                             physicalKey, domKey, modifiers)
               ? 1
               : 0;
}

// Backspace (8) or Enter (13) from the on-screen keyboard's field.
EMSCRIPTEN_KEEPALIVE void pellvikTyped(uint32_t character) {
    if (program) program->platform.keyInput.controlKey(char32_t(character));
}

// Committed text, UTF-8: an input method's commit, the on-screen keyboard, a paste.
EMSCRIPTEN_KEEPALIVE void pellvikText(const char* utf8) {
    if (program && utf8) program->platform.keyInput.text(utf8);
}

EMSCRIPTEN_KEEPALIVE void pellvikKeysLost() {
    if (program) program->platform.keyInput.focusLost();
}

// kind 0 move, 1 down, 2 up; button 0 primary, 1 secondary; position in frame pixels.
EMSCRIPTEN_KEEPALIVE void pellvikPointer(int kind, int button, int x, int y) {
    if (!program || !program->window) return;
    WebMainWindow& window = *program->window;
    if (kind == 0) {
        window.pointerMoved(x, y);
        return;
    }
    window.pointerButton(
        button == 0 ? WebMainWindow::PointerButton::Primary : WebMainWindow::PointerButton::Secondary, kind == 1, x,
        y);
}

EMSCRIPTEN_KEEPALIVE void pellvikMenu(int commandId) {
    if (program && program->window) program->window->menuChosen(uint16_t(commandId));
}

EMSCRIPTEN_KEEPALIVE void pellvikButton(int handle) {
    if (program) program->platform.buttons.clicked(WindowId(handle));
}

// For the tests: one POST through the program's internet library as the report makes it,
// to host:port/path with the given deadline (connect + receive). The result as text:
// "sent <status> <body>" or "failed <error number>". The caller frees nothing; the text
// stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* pellvikTestRequest(const char* host, int port, const char* path,
                                                    int deadlineMs) {
    static std::string result;
    HttpClient* http = services().http;
    if (!http || !http->loadLibrary()) return "failed 0";
    const HttpHandle session = http->openSession("pellvik test");
    http->setTimeouts(session, uint32_t(deadlineMs) / 2, uint32_t(deadlineMs) - uint32_t(deadlineMs) / 2);
    const HttpHandle connection = http->connect(session, host, uint16_t(port));
    const HttpHandle request = http->openRequest(connection, "POST", path);
    static const char header[] = "Content-Type: application/x-www-form-urlencoded";
    static const char body[] = "f1=00&f2=31";
    if (http->sendRequest(request, header, uint32_t(sizeof header - 1), body, uint32_t(sizeof body - 1))) {
        char reply[256] = {};
        uint32_t read = 0;
        http->readBody(request, reply, sizeof reply - 1, &read);
        result = "sent " + std::to_string(http->httpStatus(request)) + " " + std::string(reply, read);
    } else {
        uint32_t error = 0;
        char text[128];
        http->lastResponseInfo(&error, text, sizeof text);
        result = "failed " + std::to_string(error);
    }
    http->closeHandle(request);
    http->closeHandle(connection);
    http->closeHandle(session);
    return result.c_str();
}

// The page came back from the background: the time away is not caught up.
EMSCRIPTEN_KEEPALIVE void pellvikResync() {
    if (program && program->shell.game()) program->shell.game()->resyncClock();
}

}  // extern "C"

int main() { return 0; }
