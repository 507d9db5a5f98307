#include "app/AccessibleFeed.h"

#include <cstdint>

#include "engine/FontLetters.h"
#include "engine/TextObject.h"
#include "game/AnswerGame.h"
#include "platform/AccessibleFrame.h"
#include "text/StringTable.h"

namespace {

// CP1252 lower-case letters: a to z and the accented ones from ß to ÿ (not ÷).
bool isLowerLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7); }

}  // namespace

void AccessibleFeed::readText(const TextObject& text, std::string& out) {
    out.clear();
    for (int32_t r = 0; r < text.rows; ++r) {
        int32_t end = text.columns;
        while (end > 0 && text.cell(end - 1, r) == ' ') {
            --end;
        }
        if (end == 0) {
            continue;
        }
        const uint8_t first = fontletters::letter(text.cell(0, r));
        if (!out.empty()) {
            if (out.back() == '-' && isLowerLetter(first)) {
                out.pop_back();
            } else {
                out.push_back(' ');
            }
        }
        for (int32_t c = 0; c < end; ++c) {
            out.push_back(static_cast<char>(fontletters::letter(text.cell(c, r))));
        }
    }
}

void AccessibleFeed::update(const AnswerGame& game, const StringTable& table, const char* name,
                            AccessibleFrame& frame) {
    Screen now = Screen::None;
    if (game.currentScene() == &game.intro) {
        now = Screen::Intro;
    } else if (game.currentScene() == &game.question) {
        now = Screen::Question;
    }

    if (now == Screen::Intro) {
        readText(*game.disclaimerText, scratch);
        // The blinking prompt says how to start; read after the disclaimer, whether it
        // is shown in this step or not.
        if (!scratch.empty()) {
            scratch.push_back(' ');
            scratch.append(table.find("[press_enter]"));
        }
    } else if (now == Screen::Question) {
        readText(*game.worldText, scratch);
    } else {
        scratch.clear();
    }
    // A screen's text is printed by its first update after the switch: until then the
    // screen is not told, so a reader never presents it empty. Before the first screen
    // there is nothing to tell.
    if (scratch.empty() && (now != Screen::None || !told)) {
        return;
    }
    if (!told || now != screen || scratch != description) {
        description.swap(scratch);
        screen = now;
        told = true;
        frame.describeScreen(
            name, description.c_str(),
            now == Screen::Question ? AccessibleFrame::Entry::Present : AccessibleFrame::Entry::Absent);
    }

    scratch.clear();
    if (now == Screen::Question) {
        fontletters::toLetters(game.questionBuffer, scratch);
    }
    if (scratch != question) {
        question.swap(scratch);
        frame.setQuestion(question.c_str());
    }

    // The spoken word is the plain one ("Ja", "Nej"); the drawn one is in capitals.
    const bool answerOnScreen = now == Screen::Question && game.answerShown;
    if (answerOnScreen && !answerTold) {
        answerTold = true;
        frame.announceAnswer(table.find(game.answerIsYes ? "[yes]" : "[no]"));
    } else if (!answerOnScreen && answerTold) {
        answerTold = false;
        frame.clearAnswer();
    }
}
