#pragma once
// A property a fuzz target holds: broken, the run stops here and the fuzzer
// keeps the input that broke it.
#include <cstdlib>

inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}
