#include "expected_draws.h"

#include <cstdlib>

namespace thermix::fleet_test {

void ReferenceDrawModelNumbers(std::int32_t* values, std::int32_t depth) {
    if (depth >= 3) return;
    values[depth] = std::rand() % 3 + 1;
    for (std::int32_t i = 0; i < depth; ++i) {
        if (values[depth] == values[i]) ReferenceDrawModelNumbers(values, depth);
    }
    ReferenceDrawModelNumbers(values, depth + 1);
}

RebuildDraws ExpectedRebuildDraws(unsigned seed, int count) {
    std::srand(seed);
    RebuildDraws draws;
    ReferenceDrawModelNumbers(draws.models.data(), 0);
    draws.patternSide = std::rand() % 2;
    for (int i = 0; i < count; ++i) draws.bankPositive.push_back(std::rand() % 2 == 1);
    return draws;
}

const char* ModelFileOf(std::int32_t modelNumber) {
    switch (modelNumber) {
        case 2: return "buddy_gglider2.boy";
        case 3: return "buddy_gglider3.boy";
        default: return "buddy_gglider1.boy";
    }
}

}  // namespace thermix::fleet_test
