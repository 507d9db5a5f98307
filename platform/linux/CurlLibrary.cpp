/*
 * Tries the library names in order, fills a new record of function pointers by symbol name, and
 * returns the first record whose lookups all succeeded.
 */
#include "platform/linux/CurlLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace

std::shared_ptr<const CurlLibrary> CurlLibrary::open(const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        void* library = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        auto curl = std::make_shared<CurlLibrary>();
        // The chain stops at the first symbol that is missing, and the partly filled record is
        // dropped at the end of this pass, so a caller gets a complete table or null.
        if (find(library, "curl_global_init", curl->globalInit) &&
            find(library, "curl_global_cleanup", curl->globalCleanup) &&
            find(library, "curl_easy_init", curl->easyInit) &&
            find(library, "curl_easy_cleanup", curl->easyCleanup) &&
            find(library, "curl_easy_setopt", curl->easySetopt) &&
            find(library, "curl_easy_perform", curl->easyPerform) &&
            find(library, "curl_easy_getinfo", curl->easyGetinfo) &&
            find(library, "curl_easy_strerror", curl->easyStrerror) &&
            find(library, "curl_slist_append", curl->slistAppend) &&
            find(library, "curl_slist_free_all", curl->slistFreeAll))
            return curl;
        // Reached only for a rejected library; a successful return skips it, which leaves the
        // handle open.
        dlclose(library);
    }
    return nullptr;
}
