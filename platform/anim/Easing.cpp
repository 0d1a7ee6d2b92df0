/*
 * Turns tween progress into an eased value and script-style names into curves. ease() clamps first
 * and then evaluates one closed formula per curve; it keeps no state.
 */
#include "platform/anim/Easing.h"

#include <cmath>

namespace tav::anim {

double ease(Easing e, double t) {
    // The two guards make the ends exact. Without them InExpo at 0 would give 2^-10, about 0.001,
    // and OutExpo at 1 about 0.999.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Easing::Linear: return t;
        case Easing::InSine: return 1 - std::cos(t * M_PI / 2);
        case Easing::OutSine: return std::sin(t * M_PI / 2);
        case Easing::InOutSine: return -0.5 * (std::cos(M_PI * t) - 1);
        case Easing::InQuad: return t * t;
        case Easing::OutQuad: return -t * (t - 2);
        case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Easing::InExpo: return std::pow(2, 10 * (t - 1));
        case Easing::OutExpo: return 1 - std::pow(2, -10 * t);
        case Easing::InOutExpo:
            return t < 0.5 ? 0.5 * std::pow(2, 20 * t - 10) : 1 - 0.5 * std::pow(2, -20 * t + 10);
    }
    return t;
}

Easing easingFromName(const std::string& n) {
    // The match is exact and case-sensitive, so "Linear" or "insine" misses the table and falls
    // through to Linear.
    static const std::pair<const char*, Easing> table[] = {
        {"linear", Easing::Linear},       {"inSine", Easing::InSine},     {"outSine", Easing::OutSine},
        {"inOutSine", Easing::InOutSine}, {"inQuad", Easing::InQuad},     {"outQuad", Easing::OutQuad},
        {"inOutQuad", Easing::InOutQuad}, {"inExpo", Easing::InExpo},     {"outExpo", Easing::OutExpo},
        {"inOutExpo", Easing::InOutExpo},
    };
    for (auto& [name, e] : table)
        if (n == name) return e;
    return Easing::Linear;
}

} // namespace tav::anim
