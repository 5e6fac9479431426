#include "kit/plugin_exports.h"

#include <type_traits>

namespace thermix::kit {

std::vector<std::string> ResolveExports(const SharedLibrary& library, PluginExports& exports) {
    std::vector<std::string> missing;
    ForEachExport(exports, [&](const char* name, auto& entry) {
        void* const symbol = library.Symbol(name);
        if (symbol == nullptr) missing.emplace_back(name);
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(symbol);
    });
    return missing;
}

}  // namespace thermix::kit
