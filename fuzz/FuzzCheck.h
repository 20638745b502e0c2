// What the fuzz targets share: a check that stops the run with a message, so a broken promise of
// the code under test is a finding just as a crash or a sanitizer report is.
#pragma once

#include <cstdio>
#include <cstdlib>

/// Stops the run when `cond` is false; libFuzzer keeps the input that did it.
#define FUZZ_CHECK(cond, what)                                                                              \
    do {                                                                                                    \
        if (!(cond)) {                                                                                      \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, what, #cond); \
            std::abort();                                                                                   \
        }                                                                                                   \
    } while (0)
