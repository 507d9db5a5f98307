/*
 * Splits a marked-up table text into key and text entries, answers lookups from them, and swaps
 * the keys in the menu and on the buttons for the texts found. Loading first puts the old keys
 * back, then parses, then translates, because translation reads its keys from the menu and buttons
 * themselves. The saved keys are kept in the order of the walk, so restoring has to visit the
 * items in the same order as translating.
 */
#include "text/StringTable.h"

#include <cstring>

#include "platform/ButtonColumn.h"
#include "platform/MainWindow.h"
#include "platform/MenuAccess.h"

namespace {

constexpr const char KeyMarker[] = "|key|";
constexpr const char TextMarker[] = "|str|";
// Holds for both markers; one of another length would need its own constant.
constexpr size_t MarkerLength = 5;

// Menu item texts are read into 200-byte buffers, so at most 199 characters count.
constexpr size_t MenuTextLimit = 199;

// The last top-level item is a single blank that never goes through the table.
constexpr const char BlankItem[] = " ";

std::string readMenuText(MenuAccess& menu, int top, int sub) {
    std::string text = menu.text(top, sub);
    if (text.size() > MenuTextLimit) text.resize(MenuTextLimit);
    return text;
}

}  // namespace

// The flag must be set before clear, which then drops the saved texts without touching the menu or
// the buttons.
StringTable::~StringTable() {
    closing = true;
    clear();
}

void StringTable::load(const char* tableText) {
    clear();
    if (tableText != nullptr) {
        // Anything before the first entry is not part of any entry.
        const char* p = std::strstr(tableText, KeyMarker);
        while (p != nullptr) {
            const char* keyStart = p + MarkerLength;
            // The first "|str|" after the key ends it, and later ones belong to the text:
            // "|key|a|str|b|str|c" gives the key "a" and the text "b|str|c".
            const char* textMarker = std::strstr(keyStart, TextMarker);
            if (textMarker == nullptr) break;  // an unfinished entry ends the table
            const char* textStart = textMarker + MarkerLength;
            const char* next = std::strstr(textStart, KeyMarker);
            const char* textEnd = next != nullptr ? next : textStart + std::strlen(textStart);
            entries.push_back({std::string(keyStart, textMarker), std::string(textStart, textEnd)});
            p = next;
        }
    }
    // Needs the finished entries. After an empty table, the items other than the blank one show
    // the missing-text string.
    translateMenu();
    translateButtons();
    if (menu != nullptr) menu->redraw();
}

const char* StringTable::find(const char* key) const {
    if (key == nullptr) return MissingText;
    // NoneFound is the largest size_t, so it fails the range test and no separate check is needed.
    if (lastFound < entries.size() && entries[lastFound].key == key) return entries[lastFound].text.c_str();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].key == key) {
            lastFound = i;
            return entries[i].text.c_str();
        }
    }
    return MissingText;
}

void StringTable::add(const char* key, const char* text) {
    entries.push_back({key != nullptr ? key : "", text != nullptr ? text : ""});
}

// The keys go back while they are still saved; emptying the lists first would leave the translated
// texts in place for good.
void StringTable::clear() {
    restoreMenu();
    restoreButtons();
    entries.clear();
    lastFound = NoneFound;
    savedMenuTexts.clear();
    savedButtonKeys.clear();
    savedButtons.clear();
}

void StringTable::attachWindow(MainWindow* mainWindow) {
    window = mainWindow;
    MenuAccess* windowMenu = mainWindow != nullptr ? mainWindow->menu() : nullptr;
    if (windowMenu == nullptr) return;
    // Runs while the old menu is still set, so that menu gets its own keys back before the new one
    // replaces it.
    clear();
    menu = windowMenu;
}

void StringTable::setButtonBar(ButtonColumn* bar) { buttonBar = bar; }

void StringTable::translateMenu() {
    if (menu == nullptr) return;
    // Without this, a second translation would look up the texts already shown instead of the
    // keys.
    restoreMenu();
    const int tops = menu->topCount();
    for (int top = 0; top < tops; ++top) {
        std::string key = readMenuText(*menu, top, -1);
        // The list is flat: each top item (sub -1) is followed by its sub-items. Two top items
        // with two and no sub-items are saved as top 0, sub 0, sub 1, top 1.
        savedMenuTexts.push_back(key);
        menu->setText(top, -1, key == BlankItem ? BlankItem : find(key.c_str()));
        const int subs = menu->subCount(top);
        for (int sub = 0; sub < subs; ++sub) {
            std::string subKey = readMenuText(*menu, top, sub);
            savedMenuTexts.push_back(subKey);
            menu->setText(top, sub, find(subKey.c_str()));
        }
    }
}

void StringTable::restoreMenu() {
    if (menu == nullptr || savedMenuTexts.empty()) return;
    if (!closing) {
        size_t n = 0;
        const int tops = menu->topCount();
        for (int top = 0; top < tops && n < savedMenuTexts.size(); ++top) {
            menu->setText(top, -1, savedMenuTexts[n++].c_str());
            const int subs = menu->subCount(top);
            for (int sub = 0; sub < subs && n < savedMenuTexts.size(); ++sub) {
                menu->setText(top, sub, savedMenuTexts[n++].c_str());
            }
        }
    }
    savedMenuTexts.clear();
}

void StringTable::translateButtons() {
    if (buttonBar == nullptr) return;
    restoreButtons();
    const int count = buttonBar->buttonCount();
    for (int index = 0; index < count; ++index) {
        const char* caption = buttonBar->caption(index);
        // Skipped buttons leave gaps, which is why the index is saved too: the captions "[ok]", ""
        // and "[no]" save the indexes 0 and 2.
        if (caption[0] == '\0') continue;
        savedButtonKeys.emplace_back(caption);
        savedButtons.push_back(index);
        buttonBar->setCaption(index, find(savedButtonKeys.back().c_str()));
    }
    buttonsTranslated = true;
}

void StringTable::restoreButtons() {
    if (!buttonsTranslated || buttonBar == nullptr) return;
    if (!closing) {
        // Buttons without a saved key had an empty caption; they stay as they are.
        size_t n = 0;
        const int count = buttonBar->buttonCount();
        for (int index = 0; index < count && n < savedButtons.size(); ++index) {
            // The saved indexes ascend, so one pass is enough; with 0 and 2 saved, button 1 is
            // passed over and n waits for button 2.
            if (index != savedButtons[n]) continue;
            buttonBar->setCaption(index, savedButtonKeys[n].c_str());
            ++n;
        }
    }
    savedButtonKeys.clear();
    savedButtons.clear();
    buttonsTranslated = false;
}
