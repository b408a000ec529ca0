/*
 * Opens a library with dlopen in the constructor, looks up symbols through the handle, and lets
 * finish decide whether the library stays open.
 */
#include "engine/core/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* soname, const char* installHint, std::string& error)
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), soname_(soname) {
    if (handle_)
        return;
    const char* why = dlerror();
    error = "cannot load " + soname_ + " (" + (why ? why : "not found") + "); " + installHint;
}

void* SharedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

bool SharedLibrary::finish(const char* why, std::string& error) {
    // A failed open leaves error alone, keeping the constructor's message.
    if (!handle_)
        return false;
    if (missing_.empty())
        return true;
    error = soname_ + " has no " + missing_ + "; " + why;
    // Pointers bound earlier must not be called after this.
    dlclose(handle_);
    handle_ = nullptr;
    return false;
}

} // namespace engine
