/*
 * Opens a library on construction, looks symbols up in it and closes it on destruction, so bound
 * pointers must not be used after that.
 */
#include "device/shared_library.h"

#include <dlfcn.h>

namespace kiln {

SharedLibrary::SharedLibrary(const char* fileName) {
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : "cannot open " + std::string(fileName);
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

bool SharedLibrary::BindOne(void*& slot, const char* name) {
    slot = handle_ ? dlsym(handle_, name) : nullptr;
    if (!slot) {
        // The first reason is kept: after a failed open, lookups leave its message in place.
        if (error_.empty()) error_ = std::string("missing symbol ") + name;
        return false;
    }
    return true;
}

}  // namespace kiln
