// The generator's own random numbers (splitmix64), so that a seed gives the same sample base
// with every compiler and standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samples::generator {

class SampleRandom {
public:
    explicit SampleRandom(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; n must be above 0.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // lo .. hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int chance) { return below(100) < chance; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(static_cast<int>(items.size())))];
    }
    // A new generator for a part of the work, so that parts do not shift each other's numbers.
    SampleRandom fork() { return SampleRandom(next()); }

private:
    uint64_t state_;
};

}  // namespace samples::generator
