#pragma once
#include <string>

namespace kiln {

// A shared library opened when first needed instead of at program start:
// libraries the first frame does not use (sound mixing, image decoding)
// then cost nothing until they are used. Its symbols stay private to it.
class SharedLibrary {
public:
    // Opens the library by file name ("libfoo.so.1"); on failure ok() is
    // false and the reason is in error().
    explicit SharedLibrary(const char* fileName);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // Points fn at the library's function name; false (and error() naming
    // the first symbol that was missing) when there is none.
    template <class Fn>
    bool Bind(Fn*& fn, const char* name) {
        void* address = nullptr;
        const bool found = BindOne(address, name);
        fn = reinterpret_cast<Fn*>(address);
        return found;
    }

private:
    bool BindOne(void*& slot, const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace kiln
