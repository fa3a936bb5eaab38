#pragma once

// What every fuzz target does when the code under test breaks one of its
// promises: say which, and abort, so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

namespace larkspire::fuzz {

inline void require(const char *who, bool holds, const char *promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s broke its promise: %s\n", who, promise);
    std::abort();
}

} // namespace larkspire::fuzz
