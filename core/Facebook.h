#pragma once
// The linked Facebook user in the app: storing the profile fields of the
// Graph "me" record, and showing the user's picture in a circle.
//
// The picture is cached in documents as "<Facebook user ID>.png"; an ID is
// used in that name only when it is 1 to 64 of [0-9A-Za-z_-], otherwise the
// picture is neither cached nor drawn.

#include "core/Records.h"

#include "platform/display/Image.h"

#include <optional>
#include <string>

namespace tav {
class Group;
}

namespace tavrin::tavrinutils {

// True for 1 to 64 characters of [0-9A-Za-z_-].
bool isSafeFacebookUserId(const std::string& id);

// Stores the user-info record's fields (texts only) and the sync time and
// origin. Nothing for a record that is not an object or a missing origin.
bool saveFacebookData(const Json& userInfo, const std::optional<std::string>& origin);

// Draws the picture of G.FACEBOOK_USER_ID into `parent`: at once when the
// file is stored (the drawn image is returned), otherwise after its
// download. alignment "center" puts its centre at the screen's middle,
// anything else its left edge at x; scale 0 (or none) means 0.7.
tav::ImagePtr drawFacebookPhoto(const tav::ImagePtr& previous, const std::optional<double>& x,
                                const std::optional<double>& y, tav::Group* parent,
                                const std::optional<std::string>& alignment, double scale = 0.7);

} // namespace tavrin::tavrinutils
