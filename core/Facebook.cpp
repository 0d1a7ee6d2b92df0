/*
 * Stores the fields of a Facebook profile in G and in the preferences, and shows the user's
 * picture as a circle. The picture is kept in the documents directory as the user id plus ".png".
 * When that file exists it is drawn at once; otherwise it is downloaded first and drawn by the
 * completion handler. Both ways end in drawPicture, and failures there or in the download are
 * reported through analyticsError.
 */
#include "core/Facebook.h"

#include "core/DeviceFacts.h"
#include "core/AppServices.h"
#include "core/Backend.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/Preferences.h"

#include "platform/display/Node.h"
#include "platform/display/Stage.h"
#include "platform/text/Encoding.h"
#include "platform/text/Number.h"

#include <cctype>
#include <cmath>

namespace tavrin::tavrinutils {

namespace {

using tav::fs::Dir;

constexpr const char* kCircleMask = "art/masks/circle-80x80.png";

double screenWidth() {
    if (auto* stage = tav::Stage::current()) return stage->contentWidth();
    return deviceFacts().contentWidth;
}

// Returns null, after reporting it, when the file cannot be loaded as an image. `x` is ignored
// when `centre` is set, while `y` is the vertical middle in both cases.
tav::ImagePtr drawPicture(const std::string& file, double x, double y, tav::Group* parent, bool centre, double scale) {
    tav::ImageError err{};
    auto image = tav::Image::create(parent, Dir::Documents, file, 0, 0, &err);
    if (!image) {
        analyticsError("missing facebook image after render", false);
        return nullptr;
    }
    double w = image->naturalWidth(), h = image->naturalHeight();
    // A 200 x 100 picture becomes 160 x 80, so the 80-point circle is filled without distortion. A
    // zero side skips this step and the division by it.
    if (w > 0 && h > 0) {
        // The shorter side becomes 80, the other in proportion.
        if (w <= h) {
            h = h * 80 / w;
            w = 80;
        } else {
            w = w * 80 / h;
            h = 80;
        }
        image->setSize(w, h);
    }
    tav::Mask mask;
    auto* fsys = tav::fs::FileSystem::current();
    auto maskPath = fsys ? fsys->path(Dir::Resources, kCircleMask) : std::nullopt;
    if (maskPath && fsys->exists(Dir::Resources, kCircleMask)) {
        mask.kind = tav::MaskKind::Bitmap;
        mask.path = *maskPath;
    } else {
        // Stands in when the mask file cannot be found; radius 40 is half of the 80-point side.
        mask.kind = tav::MaskKind::Circle;
        mask.radius = 40;
    }
    image->setMask(mask);
    image->setScale(scale, scale);
    if (centre) {
        image->setAnchor(0.5, 0.5);
        image->setPosition(screenWidth() / 2, y);
    } else {
        image->setAnchor(0, 0.5);
        image->setPosition(x, y);
    }
    return image;
}

// PNG, JPEG, GIF or WebP by their leading bytes.
bool looksLikePicture(const std::string& b) {
    auto starts = [&b](const char* sig, std::size_t n) { return b.size() >= n && b.compare(0, n, sig, n) == 0; };
    // RIFF is a container also used for other formats such as WAV, so the "WEBP" mark at offset 8
    // must match too.
    return starts("\x89PNG\r\n\x1a\n", 8) || starts("\xff\xd8\xff", 3) || starts("GIF8", 4) ||
           (starts("RIFF", 4) && b.size() >= 12 && b.compare(8, 4, "WEBP") == 0);
}

} // namespace

// The id becomes a file name and part of a request address. Allowing only ASCII letters, digits,
// "_" and "-" keeps out path separators and dots; the length must be 1 to 64.
bool isSafeFacebookUserId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!(std::isalnum(c) && c < 0x80) && c != '_' && c != '-') return false;
    return true;
}

// Returns false before changing anything when the info is not an object or the origin is missing.
// A field that yields no text keeps its earlier value, while the sync time and the origin are
// renewed on every accepted call.
bool saveFacebookData(const Json& info, const std::optional<std::string>& origin) {
    if (!info.is_object() || !origin) return false;
    if (auto v = textField(info, "name")) {
        G.FB_FULL_NAME = *v;
        savePreference("fb_full_name", *v);
    }
    if (auto v = textField(info, "email")) {
        G.FB_EMAIL = *v;
        savePreference("fb_email", *v);
    }
    G.FB_SYNC_TIME = tav::text::formatNumber(std::floor(nowSeconds()));
    savePreference("fb_sync_time", G.FB_SYNC_TIME);
    G.FACEBOOK_LOGGED_IN_ORIGIN = *origin;
    savePreference("facebook_logged_in_origin", *origin);
    for (const char* field : {"first_name", "last_name", "timezone", "link", "gender", "locale", "verified"}) {
        auto v = textField(info, field);
        if (!v) continue;
        // Each field is saved under its own name with the prefix, as in "fb_gender"; only the two
        // name fields are also copied to G.
        savePreference(std::string("fb_") + field, *v);
        if (std::string(field) == "first_name") G.FB_FIRST_NAME = *v;
        if (std::string(field) == "last_name") G.FB_LAST_NAME = *v;
    }
    return true;
}

// Null does not always mean failure: it is also returned when a download has been started, and the
// picture then appears in `parent` later without the caller getting a handle to it.
tav::ImagePtr drawFacebookPhoto(const tav::ImagePtr&, const std::optional<double>& x, const std::optional<double>& y,
                                tav::Group* parent, const std::optional<std::string>& alignment, double scale) {
    const std::string id = G.FACEBOOK_USER_ID;
    if (id.empty() || id == "none" || !x || !y || !std::isfinite(*x) || !std::isfinite(*y) || !parent || !alignment)
        return nullptr;
    if (!isSafeFacebookUserId(id)) return nullptr;
    // With the fallback scale the 80-point side shows as 56.
    if (scale == 0 || !std::isfinite(scale)) scale = 0.7;
    bool centre = *alignment == "center";
    const std::string file = id + ".png";
    if (files::exists(Dir::Documents, file)) return drawPicture(file, *x, *y, parent, centre, scale);

    auto* http = tav::net::Http::current();
    if (!http) return nullptr;
    // The parent may be gone before the download ends, so the request must not keep it alive or
    // hold a raw pointer to it.
    std::weak_ptr<tav::Node> weakParent = parent->shared_from_this();
    tav::net::RequestParams params;
    // A file found under this name is drawn on later calls without another request, so a stored
    // error page would keep blocking the real picture.
    params.responseFile = tav::net::ResponseFile{file, Dir::Documents};
    // Only a picture is kept under the picture's name.
    params.accept = [](const std::string& bytes) { return looksLikePicture(bytes); };
    double px = *x, py = *y;
    http->request(G.FACEBOOK_IMAGE_REQUEST_1 + tav::text::percentEncode(id) + G.FACEBOOK_IMAGE_REQUEST_2, "GET",
                  [=](const tav::net::Completion& c) {
                      if (c.isError) {
                          analyticsError("facebook image download failed", false);
                          return;
                      }
                      if (c.responseFile != file) {
                          analyticsError("facebook image filename mismatch", false);
                          return;
                      }
                      // Drawing starts only once the file is confirmed on disk, because
                      // drawPicture loads it from there and not from the response.
                      if (!c.fileWritten || !files::exists(Dir::Documents, file)) {
                          analyticsError("facebook image filename expected", false);
                          return;
                      }
                      // The group can still be held elsewhere after leaving the display, so a
                      // successful lock is not enough and removed() is checked too.
                      auto group = std::dynamic_pointer_cast<tav::Group>(weakParent.lock());
                      if (!group || group->removed()) {
                          analyticsError("missing facebook image parent group", false);
                          return;
                      }
                      drawPicture(file, px, py, group.get(), centre, scale);
                  },
                  std::move(params));
    return nullptr;
}

} // namespace tavrin::tavrinutils
