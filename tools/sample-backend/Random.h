// A tiny seeded random source (splitmix64) for the fixture data.
//
// The standard library's distributions differ between implementations, so the
// backend draws every number through this class: the same seed gives the same
// stories, ids and pictures on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tav::backend {

class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}

    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A whole number in [lo, hi] (inclusive); lo when the range is empty.
    int64_t range(int64_t lo, int64_t hi)
    {
        if (hi <= lo)
            return lo;
        return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
    }

    // True with the given chance (0 to 1).
    bool chance(double p) { return static_cast<double>(next() % 1000000) < p * 1000000.0; }

    template <typename T>
    const T& pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(next() % items.size())];
    }

private:
    uint64_t m_state;
};

// FNV-1a, for stable hashes of texts (picture colours, proxy keys).
inline uint64_t hashText(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace tav::backend
