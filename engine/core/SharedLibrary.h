#pragma once
// Opening a shared library at run time, for libraries only some runs need (the network, sound):
// a library linked at build time is loaded by every start, a headless test included.
#include <string>

namespace engine {

/// A library opened by its runtime name, kept open for the rest of the run. Empty when it
/// cannot be opened or lacks one of the functions asked for; `error` then says why.
class SharedLibrary {
public:
    /// Opens `soname`; on failure `error` names it, the loader's reason and `installHint`.
    SharedLibrary(const char* soname, const char* installHint, std::string& error);
    explicit operator bool() const { return handle_ != nullptr; }

    /// Looks `name` up into `fn`; the first name not found is remembered for `finish`.
    template <class Fn> void bind(const char* name, Fn& fn) {
        fn = reinterpret_cast<Fn>(symbol(name));
        if (!fn && missing_.empty())
            missing_ = name;
    }
    /// True when every bound function was found; otherwise closes the library and `error` says
    /// which function is missing and `why` it matters.
    bool finish(const char* why, std::string& error);

private:
    void* symbol(const char* name) const;
    void* handle_ = nullptr;
    std::string soname_;
    std::string missing_;
};

} // namespace engine
