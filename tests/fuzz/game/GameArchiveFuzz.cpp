// The input is the game's data archive. The game is built on it as at start-up (every
// palette, animation and the font through their loaders, both screens assembled), both
// screens are drawn, and the question screen runs a coin turn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/SystemContext.h"
#include "game/AnswerGame.h"
#include "gfx/Archive.h"
#include "gfx/DataFile.h"
#include "platform/scripted/ScriptedPlatform.h"

namespace {

// The animations the game loads.
const char* const Animations[] = {"kelvlogo.ani", "monster.ani", "ok.ani",     "mynt.ani",
                                  "yes.ani",      "no.ani",      "stdfont.ani"};

// Every frame an animation declares is made, decoded or not: a few bytes can ask for
// 65,535 of them. Inputs that do are left out so that each runs in milliseconds; the
// real animations declare at most 25.
constexpr uint16_t MaxDeclaredFrames = 64;

bool declaresFewFrames(const uint8_t* data, size_t size) {
    archive().mountBytes(data, int32_t(size));
    bool few = true;
    for (const char* name : Animations) {
        DataFile file;
        if (archive().find(name, file) && file.readU16BE() > MaxDeclaredFrames) few = false;
    }
    archive().unmount();
    return few;
}

struct Fixture {
    ScriptedPlatform platform;
    SystemContext context;
    Fixture() { platform.resources.setUseEmbedded(false); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20 || !declaresFewFrames(data, size)) return 0;
    static Fixture* fixture = new Fixture();
    fixture->platform.resources.addNumbered(Archive::GameArchiveId, std::vector<uint8_t>(data, data + size));
    {
        AnswerGame game(&fixture->context, 1u);
        game.intro.render();
        game.question.render();
        // A question asked: the coin spins to its answer, the answer plays.
        game.requestScene(&game.question);
        game.spinning = true;
        for (int step = 0; step < 40; ++step) {
            fixture->platform.clock.advance(40);
            game.runSteps();
        }
    }
    return 0;
}
