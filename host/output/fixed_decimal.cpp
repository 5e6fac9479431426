/*
 * The snprintf fallback; after an error or a truncated text it returns `out`, so no partial text
 * counts.
 */
#include "output/fixed_decimal.h"

#include <cstdio>

namespace simhost::fixed_decimal {

char* WritePrinted(char* out, double value, int decimals) {
    const int written = std::snprintf(out, kFixedTextRoom, "%.*f", decimals, value);
    return out + (written > 0 && written < kFixedTextRoom ? written : 0);
}

}  // namespace simhost::fixed_decimal
