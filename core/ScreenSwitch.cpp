#include "core/ScreenSwitch.h"

#include "core/StoredWords.h"
#include "core/Accounts.h"
#include "core/AppServices.h"
#include "core/FileUtil.h"
#include "core/Globals.h"

#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/loop/Loop.h"
#include "platform/render/Capture.h"
#include "platform/text/Number.h"

#include <cmath>

namespace tavrin {

namespace {

using tav::fs::Dir;

unsigned g_captureCounter = 0;

void captureTopBand() {
    auto* stage = tav::Stage::current();
    auto* fsys = tav::fs::FileSystem::current();
    if (!stage || !fsys) return;
    double height = 100 + G.STATUS_BAR_OFFSET;
    double width = stage->contentWidth();
    std::string name = "temp" + tav::text::formatNumber(std::floor(nowSeconds())) + "-" +
                       std::to_string(++g_captureCounter);
    auto path = fsys->path(Dir::Temporary, name);
    if (!path) return;
    if (!tav::Capture::toPng(*stage, *path, tav::CaptureRegion{0, 0, width, height}, tav::CaptureUnits::Pixels)) return;
    if (G.pixellatedBackgroundRect) G.pixellatedBackgroundRect->removeSelf();
    G.pixellatedBackgroundRect = tav::Image::create(nullptr, Dir::Temporary, name, width, height);
}

} // namespace

std::optional<std::string> photoDecision(const Json& story) {
    if (!story.is_object()) return std::string("error");
    auto id = textField(story, "id");
    if (id && isValidStoryId(*id) && files::exists(Dir::Caches, *id + ".png")) return std::nullopt;
    if (numberField(story, "image_is_logo") == std::optional<double>(1)) return std::string("no image");
    auto w = numberField(story, "image_width");
    auto h = numberField(story, "image_height");
    if (w && h && *w > 250 && *h > G.SCENE_2_MAIN_IMAGE_HEIGHT - 70 && *h > 0) {
        double ratio = *w / *h;
        if (ratio > 0.9 && ratio <= 2.5) return std::string("download image");
    }
    return std::string("no image");
}

std::optional<std::string> prepareScreen2Switch(const Json& story) {
    if (!story.is_object()) return std::string("error");
    captureTopBand();
    auto decision = photoDecision(story);
    if (isGuest())
        if (auto* loop = tav::Loop::current())
            loop->setTimer(1100, [] { accountCreationMasterController("increment articles read"); });
    return decision;
}

} // namespace tavrin
