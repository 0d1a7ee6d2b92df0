#pragma once
// A colour triple of the theme (G.PRIMARY_COLOR.r ...), components 0..1. The
// engine's tav::Color adds an alpha the theme does not have.

namespace tavrin {

struct RGB {
    double r = 0, g = 0, b = 0;
    bool operator==(const RGB&) const = default;
};

} // namespace tavrin
