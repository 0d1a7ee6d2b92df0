#pragma once
// A seedable random source that gives the same sequence for the same seed
// on every platform and standard library (SplitMix64; no <random>
// distributions, whose outputs are not portable).

#include <cstdint>

namespace tav::text {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x7A5B1Du) : state_(seed) {}
    void seed(std::uint64_t s) { state_ = s; }

    std::uint64_t nextU64();
    // Uniform in [0, 1).
    double next();
    // Uniform whole number in [lo, hi] (both included); lo when hi < lo.
    long long range(long long lo, long long hi);

private:
    std::uint64_t state_;
};

// The process-wide source (seeded once; tests reseed it).
Random& randomSource();

} // namespace tav::text
