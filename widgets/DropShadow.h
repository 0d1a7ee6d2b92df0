#pragma once
// dropshadow: the soft shadow around a news card, drawn from 20 light grey
// strips a quarter of a point thick: two along the top, four down each side
// and ten under the bottom edge, later strips on top of earlier ones. The
// caller gives the card's rectangle with its height reduced by 2, inserts
// the group behind the card and owns it. A shadow never changes.
//
// Strips whose length comes out negative (a card under 2 points) are drawn
// with length 0.

#include "platform/display/Node.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::dropshadow {

inline constexpr int kStrips = 20;

// kind "rectangle" draws the shadow of the rectangle at (x, y) of that
// width and height; any other kind, or a position or size that is not a
// finite number, gives an empty group.
std::shared_ptr<tav::Group> create(const std::string& kind, std::optional<double> x, std::optional<double> y,
                                   std::optional<double> width, std::optional<double> height);

} // namespace tavrin::dropshadow
