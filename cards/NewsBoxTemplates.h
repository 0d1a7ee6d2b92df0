#pragma once
// newsbox, the catalogue half: the BoxTemplate records of every list item
// and the rules that pick one for a layout and a device.
//
//  - getTemplates(class, subclass, noImage) makes a new record: the base
//    defaults, then the class's values, then the subclass's (a subclass
//    does not recompute what the class derived from its own row height).
//    A class outside the catalogue gives the base defaults alone; noImage
//    changes only the "big" grid item and the "halfcard" card.
//  - Sizes come from the stage's content width W and height H at the call,
//    font sizes through fontSizeAdjustForDevice once, and the device,
//    orientation and theme globals of that moment: a record made before a
//    rotation or a theme change keeps the old values.
//  - getDeviceTemplate(layout, tab) turns a tab's layout setting into class,
//    subclass and items per line, with the card layouts' own device class
//    (cardDeviceClass), which is not getDeviceType's: the desktop build is
//    a large tablet here, and an iPad is a small one only by its hardware
//    id or a 768 x 1024 pixel screen.
//  - populateSimpleTemplate(records, mode) fills news items from a list of
//    stories or timeline entries ("History", "Bookmarks", "Topics").
//  - fromtocolor tweens a node's colour (text colour or fill, which is the
//    same on this engine), bound to the node.
// None of them keeps state between calls.

#include "cards/BoxTemplate.h"

#include "core/Globals.h"

#include "platform/anim/Easing.h"
#include "platform/anim/Tween.h"
#include "platform/display/Node.h"

#include <optional>
#include <string>

namespace tavrin::newsbox {

BoxTemplateRef getTemplates(const std::optional<std::string>& cls = std::nullopt,
                            const std::optional<std::string>& subclass = std::nullopt, bool noImage = false);

struct DeviceTemplate {
    std::optional<std::string> cls;
    std::optional<std::string> subclass;
    int perLine = 1;
};
DeviceTemplate getDeviceTemplate(const std::optional<std::string>& layout,
                                 std::optional<double> tab = std::nullopt);

// "phone", "small tablet" or "large tablet" by the card layouts' rule.
std::string cardDeviceClass();

double getBackgroundColor(const std::optional<std::string>& cls);

// A new list of filled items, one per story with an `id` (History drops
// entries of other actions than "read" and "share"); anything but a list
// gives an empty list. Mode: nothing, "History", "Bookmarks" or "Topics".
BoxTemplateList populateSimpleTemplate(const Json& records, const std::optional<std::string>& mode = std::nullopt);

// The running colour tween (0 when there is no node or no tweens): the
// colour runs from `from` to `to` over `time` ms after `delay` ms.
tav::anim::TweenId fromtocolor(const tav::NodePtr& object, const RGB& from, const RGB& to, double time = 1000,
                               double delay = 0, tav::anim::Easing easing = tav::anim::Easing::Linear);

} // namespace tavrin::newsbox

namespace tavrin::tavrinutils {

// Pads a list of cards with "placeholder" rows (of the first item's row
// height) until it fills whole lines of `perLine`; a list shorter than a
// line becomes one line. In place, and returned. Nothing is added for an
// empty list or a count per line that is not a whole number of at least 1.
BoxTemplateList& addCardPadding(BoxTemplateList& list, double perLine);

} // namespace tavrin::tavrinutils
