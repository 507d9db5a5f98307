/*
 * Makes GUIDs from a counter or a fixed pattern; a refused call uses up no number.
 */
#include "platform/scripted/ScriptedGuids.h"

bool ScriptedGuids::createGuid(uint8_t out[16]) {
    if (!succeed || !out) return false;
    ++made;
    for (int i = 0; i < 16; ++i) out[i] = useFixed ? fixed[i] : uint8_t(made + uint32_t(i));
    return true;
}
