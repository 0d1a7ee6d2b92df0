#include "platform/text/Random.h"

namespace tav::text {

std::uint64_t Random::nextU64() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::next() { return static_cast<double>(nextU64() >> 11) * 0x1.0p-53; }

long long Random::range(long long lo, long long hi) {
    if (hi <= lo) return lo;
    auto span = static_cast<unsigned long long>(hi) - static_cast<unsigned long long>(lo) + 1ull;
    if (span == 0) return static_cast<long long>(nextU64());   // the whole 64-bit range
    // Rejection sampling keeps every value equally likely: drop the lowest
    // 2^64 mod span values.
    unsigned long long threshold = (0ull - span) % span;
    unsigned long long x;
    do x = nextU64(); while (x < threshold);
    return static_cast<long long>(static_cast<unsigned long long>(lo) + x % span);
}

Random& randomSource() {
    static Random r;
    return r;
}

} // namespace tav::text
