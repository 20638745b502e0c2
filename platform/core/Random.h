// The engine's one seeded random generator, so that tests and driver runs repeat exactly.
#pragma once

#include <cstdint>
#include <cmath>
#include <random>

namespace vm {

class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }

    /// An int in [min, max); `min` when the range is empty.
    int Range(int min, int max);
    /// A float in [min, max].
    float Range(float min, float max);
    /// A float in [0, 1].
    float value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace vm
