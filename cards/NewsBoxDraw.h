#pragma once
// Drawing helpers shared by the two halves of the news box renderer (news
// items, and pages, tips and special rows). Internal to cards/.

#include "cards/BoxTemplate.h"

#include "core/Globals.h"

#include "platform/display/Node.h"
#include "platform/display/Text.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavrin::newsbox::draw {

// The stage's content width and height (0 without a stage).
double W();
double H();
// An unbound one-shot timer: it runs whatever becomes of the box.
void later(double ms, std::function<void()> fn);
// The three colour fields when all are numbers.
std::optional<RGB> rgb(const BoxTemplate& r, bt::Number red, bt::Number green, bt::Number blue);
void paint(tav::Node& node, const RGB& c);
bool darkTheme();
// One line of text centred on the screen, its top at `top`.
std::shared_ptr<tav::Text> centredLine(tav::Group* parent, const std::string& text, double top,
                                       const std::string& font, double size);

} // namespace tavrin::newsbox::draw

namespace tavrin::newsbox {

// The time line of a news item at `now` (seconds since 1970): age, device
// and action, then topic, source or article count; byte cuts keep whole
// characters.
std::string timeLineText(const BoxTemplate& r, double now);
// The text-only tile's letter: the site's first whole character.
std::string tileLetter(const std::optional<std::string>& site);

} // namespace tavrin::newsbox
