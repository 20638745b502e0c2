/*
 * Draws bounded numbers from the seeded generator; an empty range returns `min` without drawing,
 * leaving the sequence unmoved.
 */
#include "platform/core/Random.h"

namespace vm {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(gen_);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(gen_);
}

}  // namespace vm
