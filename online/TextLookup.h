#pragma once
#include <functional>

// Looks up the text of a key such as "[ok]" in the current string table; never null.
// The dialogs take their texts through it when they open.
using TextLookup = std::function<const char*(const char* key)>;
