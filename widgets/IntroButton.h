#pragma once
// introbutton: the page dots under the onboarding pages. count dots 11
// apart in a row centred on the screen at y (dot i at W / 2 - 5.5 * (count
// + 1) + 11 * i); each is a grey dot with a black one above it that shows
// the current page.
//
// select(page) hides every black dot at once, cancelling the fades still
// pending from earlier calls, and fades the page's black dot in over 300 ms
// after 100 ms. A page outside 1..count leaves every black dot hidden.
// select() does nothing once the dots have been removed.

#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Node.h"

#include <memory>
#include <optional>
#include <vector>

namespace tavrin::introbutton {

class PageDots : public tav::Group {
public:
    void select(std::optional<double> page);

    std::size_t count() const { return grey_.size(); }
    tav::Image* greyDot(std::size_t i) const { return grey_.at(i - 1).get(); }   // from 1
    tav::Image* blackDot(std::size_t i) const { return black_.at(i - 1).get(); } // from 1

private:
    friend std::shared_ptr<PageDots> create(std::optional<double>, std::optional<double>);
    std::vector<tav::ImagePtr> grey_, black_;
    std::vector<tav::anim::TweenId> fades_;
};

using PageDotsPtr = std::shared_ptr<PageDots>;

// Null when count or y is not a finite number, or a dot cannot be loaded.
// A count below 1 gives no dots; a fractional one is rounded down.
PageDotsPtr create(std::optional<double> count, std::optional<double> y);

} // namespace tavrin::introbutton
