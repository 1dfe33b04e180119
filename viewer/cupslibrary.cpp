#include "viewer/cupslibrary.h"

#include <optional>

#include <dlfcn.h>

namespace {

std::optional<CupsLibrary> loadCupsLibrary() {
    void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::nullopt;
    CupsLibrary cups;
#define CUPS_LIBRARY_RESOLVE(name)                                                                 \
    cups.name = reinterpret_cast<decltype(cups.name)>(dlsym(library, #name));                      \
    if (!cups.name)                                                                                \
        return std::nullopt;
    CUPS_LIBRARY_FUNCTIONS(CUPS_LIBRARY_RESOLVE)
#undef CUPS_LIBRARY_RESOLVE
    return cups;
}

} // namespace

const CupsLibrary* cupsLibrary() {
    static const std::optional<CupsLibrary> cups = loadCupsLibrary();
    return cups ? &*cups : nullptr;
}
