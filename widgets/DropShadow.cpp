#include "widgets/DropShadow.h"

#include "platform/display/Shapes.h"

#include <algorithm>
#include <cmath>

namespace tavrin::dropshadow {

namespace {

constexpr double kThin = 0.25;

// One strip: left = x + leftW * w + left; top = (fromBottom ? b : y) + top,
// b being the rectangle's last row (y + h - 1); width = widthW * w + width
// (a side strip: 0.25); height = heightH * h + height (an edge strip: 0.25).
struct Strip {
    double leftW, left;
    bool fromBottom;
    double top;
    double widthW, width;
    double heightH, height;
    double grey;
};

constexpr Strip kTable[kStrips] = {
    // top edge
    {0, 0, false, 0.25, 1, 0, 0, kThin, 0.925},
    {0, 0, false, 0, 1, 0, 0, kThin, 0.847},
    // left side, outermost first
    {0, -0.75, false, 1.25, 0, kThin, 1, -2, 0.957},
    {0, -0.5, false, 1, 0, kThin, 1, -1.75, 0.845},
    {0, -0.25, false, 0.75, 0, kThin, 1, -1.5, 0.855},
    {0, 0, false, 0.5, 0, kThin, 1, -1.25, 0.882},
    // right side, innermost first
    {1, 0, false, 0.5, 0, kThin, 1, -1.25, 0.882},
    {1, 0.25, false, 0.75, 0, kThin, 1, -1.5, 0.855},
    {1, 0.5, false, 1, 0, kThin, 1, -1.75, 0.845},
    {1, 0.75, false, 1.25, 0, kThin, 1, -2, 0.957},
    // bottom edge, top to bottom
    {0, -0.5, true, -0.25, 1, 1, 0, kThin, 0.851},
    {0, -0.5, true, 0, 1, 1, 0, kThin, 0.851},
    {0, -0.25, true, 0.25, 1, 0.5, 0, kThin, 0.851},
    {0, -0.25, true, 0.5, 1, 0.5, 0, kThin, 0.865},
    {0, 0, true, 0.75, 1, 0, 0, kThin, 0.877},
    {0, 0.25, true, 1, 1, 0, 0, kThin, 0.883},
    {0, 0.5, true, 1.25, 1, -1, 0, kThin, 0.898},
    {0, 0.625, true, 1.5, 1, -1.25, 0, kThin, 0.92},
    {0, 0.75, true, 1.75, 1, -1.5, 0, kThin, 0.968},
    {0, 1, true, 2, 1, -2, 0, kThin, 0.988},
};

bool finite(std::optional<double> v) { return v && std::isfinite(*v); }

} // namespace

std::shared_ptr<tav::Group> create(const std::string& kind, std::optional<double> x, std::optional<double> y,
                                   std::optional<double> width, std::optional<double> height) {
    auto group = tav::Group::create();
    if (kind != "rectangle" || !finite(x) || !finite(y) || !finite(width) || !finite(height)) return group;
    const double w = *width, h = *height, b = *y + h - 1;
    for (const Strip& s : kTable) {
        auto r = tav::Rect::create(group.get(), *x + s.leftW * w + s.left, (s.fromBottom ? b : *y) + s.top,
                                   std::max(0.0, s.widthW * w + s.width), std::max(0.0, s.heightH * h + s.height));
        r->setFill(s.grey, s.grey, s.grey);
    }
    return group;
}

} // namespace tavrin::dropshadow
