#pragma once

namespace tav {

// Colour components are fractions from 0 to 1, as the app stores them.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(double r_, double g_, double b_, double a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color none() { return {0, 0, 0, 0}; }
    bool operator==(const Color&) const = default;
};

} // namespace tav
