// The POSIX loader: dlopen, dlsym, dlclose.
#include <dlfcn.h>
#include <link.h>

#include "kit/shared_library.h"

namespace thermix::kit {
namespace {

std::string LastLoaderError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown loader error";
}

}  // namespace

std::unique_ptr<SharedLibrary> SharedLibrary::Open(const std::filesystem::path& path, std::string& error,
                                                   PrepareLibrary prepare) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error = LastLoaderError();
        return nullptr;
    }
    if (prepare != nullptr && !prepare(handle, error)) {
        dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(path, handle));
}

bool SharedLibrary::IsLoaded(const std::filesystem::path& path) {
    // RTLD_NOLOAD finds an object already mapped (by name or by file
    // identity) and never maps a new one; the reference it takes is dropped
    // again at once.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
    dlerror();
    return dlsym(handle_, name);
}

bool SharedLibrary::IsFunction(void* symbol) {
    Dl_info info{};
    void* found = nullptr;
    if (dladdr1(symbol, &info, &found, RTLD_DL_SYMENT) == 0 || found == nullptr) return false;
    // The type's bits are the same in both classes' symbols.
    const unsigned type = ELF64_ST_TYPE(static_cast<const ElfW(Sym)*>(found)->st_info);
    return type == STT_FUNC || type == STT_GNU_IFUNC;
}

bool SharedLibrary::Close(std::string& error) {
    if (handle_ == nullptr) return true;
    void* handle = handle_;
    handle_ = nullptr;
    if (dlclose(handle) != 0) {
        error = LastLoaderError();
        return false;
    }
    return true;
}

}  // namespace thermix::kit
