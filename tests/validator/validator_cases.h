// The validator's cases: each drives the built library through one thing a
// careless host can do and returns what went wrong, or nothing.
#pragma once

#include <span>
#include <string>

namespace thermix::validator {

struct ValidatorCase {
    const char* name;
    const char* what;                                // one line for the report
    std::string (*run)(const std::string& library);  // empty: passed
};

std::span<const ValidatorCase> Cases();

}  // namespace thermix::validator
