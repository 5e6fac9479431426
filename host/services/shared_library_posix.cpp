#include <dlfcn.h>

#include "services/shared_library.h"

namespace simhost::shared_library {

Handle Open(const std::filesystem::path& path, std::string& error) {
    Handle library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) error = dlerror();
    return library;
}

void* Find(Handle library, const char* name) {
    dlerror();
    return dlsym(library, name);
}

void Close(Handle library) { dlclose(library); }

}  // namespace simhost::shared_library
