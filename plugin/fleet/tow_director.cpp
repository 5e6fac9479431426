#include "fleet/tow_director.h"

#include <cstdlib>

namespace thermix {

TowDirector director;

TowDirector::TowDirector() = default;

TowDirector::~TowDirector() {
    if (pilots != nullptr) {
        std::free(pilots);
        pilots = nullptr;
    }
}

}  // namespace thermix
