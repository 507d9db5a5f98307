/*
 * Tries the library names in turn and fills a table of function pointers from the first one that
 * loads and has the five required functions.
 */
#include "platform/linux/PulseSimpleLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace

std::unique_ptr<const PulseSimpleLibrary> PulseSimpleLibrary::open(const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        void* library = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        auto pulse = std::make_unique<PulseSimpleLibrary>();
        if (find(library, "pa_simple_new", pulse->connect) && find(library, "pa_simple_free", pulse->disconnect) &&
            find(library, "pa_simple_write", pulse->write) && find(library, "pa_simple_drain", pulse->drain) &&
            find(library, "pa_simple_flush", pulse->flush)) {
            // The result is ignored because this function is optional. dlsym also searches the
            // libraries that the opened one depends on.
            find(library, "pa_strerror", pulse->errorText);
            return pulse;
        }
        dlclose(library);
    }
    return nullptr;
}
