#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class MainWindow;
class MenuAccess;
class ButtonColumn;

// The texts the user sees, looked up by key ("[mnu_game]" and so on). One instance in
// the process, held by the SystemContext. Loading a table also translates the main
// window's menu and the button captions: the keys they were built with are saved and
// put back before every new translation, so the result never depends on the language
// shown before.
//
// Table text: entries "|key|" key "|str|" text, nothing between them; a text runs to
// the next "|key|" (or the end) and may hold "|str|", line feeds and anything else.
class StringTable {
public:
    // What find answers for a key the table lacks.
    static constexpr const char* MissingText = "[translation missing]";

    StringTable() = default;
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;
    // Frees everything without writing keys back to a menu or buttons that may be gone.
    virtual ~StringTable();

    // Replaces the whole content by the entries of `tableText` (null or text without
    // any entry: an empty table), then translates the menu and the buttons and redraws
    // the menu bar.
    void load(const char* tableText);
    // The text of the first entry with exactly this key, else MissingText; never null.
    // Valid until the next load, clear or the table's destruction.
    const char* find(const char* key) const;
    // Appends one entry; both strings are copied.
    void add(const char* key, const char* text);
    // Gives the menu and the buttons their keys back, then discards all entries and
    // all saved menu and button texts.
    void clear();

    // Called once at start-up, after the window exists and before the first load. When
    // the window has a menu, any loaded entries are discarded and the menu is used.
    void attachWindow(MainWindow* mainWindow);
    // Called once at start-up, after the buttons were added. Not owned.
    void setButtonBar(ButtonColumn* bar);

    void translateMenu();
    void restoreMenu();
    void translateButtons();
    void restoreButtons();

    int entryCount() const { return static_cast<int>(entries.size()); }
    const std::string& keyAt(int index) const { return entries[static_cast<size_t>(index)].key; }
    const std::string& textAt(int index) const { return entries[static_cast<size_t>(index)].text; }
    bool areButtonsTranslated() const { return buttonsTranslated; }
    const std::vector<std::string>& menuTextsSaved() const { return savedMenuTexts; }
    const std::vector<std::string>& buttonKeysSaved() const { return savedButtonKeys; }

private:
    struct Entry {
        std::string key;
        std::string text;
    };

    // A deque keeps every text at its address while entries are appended, so the
    // pointers find hands out stay valid until the next load or clear.
    std::deque<Entry> entries;
    // The game looks the same text up in every step, and by then the table is cold in
    // memory: the entry found last is tried before the walk. Reset by clear, where the
    // entries it could point at go; appending never changes which entry comes first.
    static constexpr size_t NoneFound = static_cast<size_t>(-1);
    mutable size_t lastFound = NoneFound;

    MainWindow* window = nullptr;
    MenuAccess* menu = nullptr;
    ButtonColumn* buttonBar = nullptr;
    std::vector<std::string> savedMenuTexts;
    std::vector<std::string> savedButtonKeys;
    // The button each saved key belongs to: its place in the column.
    std::vector<int> savedButtons;
    bool buttonsTranslated = false;
    bool closing = false;
};
