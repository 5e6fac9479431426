// toml++'s parser, compiled once for the builds that have toml++'s headers
// but not its library.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
