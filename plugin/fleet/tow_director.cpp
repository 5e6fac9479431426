#include "fleet/tow_director.h"

#include <cstdlib>

namespace thermix {

TowDirector director;

TowDirector::TowDirector() : pilots(nullptr), hookFree(1), towedIndex(-1) {}

TowDirector::~TowDirector() {
    if (pilots != nullptr) {
        std::free(pilots);
        pilots = nullptr;
    }
}

}  // namespace thermix
