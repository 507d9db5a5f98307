#pragma once
#include <string>

class AccessibleFrame;
class AnswerGame;
class StringTable;
class TextObject;

// Tells the platform's accessible frame what the game view shows, in words: the
// screen's name and the text on it (on the intro the disclaimer, then the prompt), the question as typed (real letters, not the
// font's stand-ins) and the answer word once it appears. The shell calls update after
// the steps of every pass; only changes since the last call reach the frame, so a
// pass that changes nothing costs a few comparisons. A screen is told once its text is
// on it (one step after the switch). It only reads the game.
class AccessibleFeed {
public:
    void update(const AnswerGame& game, const StringTable& table, const char* name, AccessibleFrame& frame);

    // The text a text object shows, as one line of CP1252 with the real letters: rows
    // joined by a blank, blanks at row ends dropped, and a word the grid broke with a
    // hyphen at a row's end joined again.
    static void readText(const TextObject& text, std::string& out);

private:
    enum class Screen { None, Intro, Question };

    Screen screen = Screen::None;
    bool told = false;
    std::string description;
    std::string question;
    bool answerTold = false;
    // Reused between passes so that comparing allocates nothing once warm.
    std::string scratch;
};
