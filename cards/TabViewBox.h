#pragma once
// The box the tab view draws for one record, and the templates it asks for
// itself (award box, alert pages after a rotation).
//
// Until the news box renderer is in the tree this is a plain drawing of the
// record (headline, picture window, special page lines, the trophy circle)
// with the operations the tab view uses: loadImage, isImageLoaded,
// getRowNumber, markAsRead, handleTap. makeBox and makeTemplate are the
// only places the tab view makes boxes and templates, so switching to the
// renderer changes these two functions.
//
// loadImage(id, mode): shows "<id>-thumbnail.png" ("<id>.png" with
// `useFullSizeImageFile`, and as the fallback when the thumbnail is
// missing) from the caches directory in the record's picture window
// (imageX, imageY, cropW x cropH); true when shown, false when no file is
// there or the box is gone, nothing when the record takes no picture or the
// file does not decode. Mode "fade" fades the picture in over 250 ms.

#include "cards/BoxEvents.h"
#include "cards/BoxTemplate.h"

#include "core/Globals.h"

#include "platform/display/Image.h"
#include "platform/display/Node.h"

#include <memory>
#include <optional>
#include <string>

namespace tavrin::tabview {

class Box : public tav::Group {
public:
    BoxTemplateRef record;
    int index = 0;  // the record's index in its tab (from 1); 0: none
    bool isExtended = false;

    std::optional<bool> loadImage(const std::string& id, const std::string& mode);
    bool isImageLoaded() const { return image_ && !image_->removed(); }
    std::optional<double> getRowNumber() const;
    void markAsRead();
    void handleTap(const tav::TouchEvent& e);
    void backgroundTransition(const RGB&, const RGB&, double) {}
    void setBackgroundFilter(const std::string&, double, double, double, double) {}
    void fadeInOverlay(double) {}

    tav::Image* image() const { return image_.get(); }
    // Raises an event to the box's owner, as the box's controls do.
    std::optional<bool> notify(const std::optional<BoxTouch>& touch, const std::string& name, const Json& value,
                               const Json& value2) {
        return callback_ ? callback_(touch, name, value, value2) : std::nullopt;
    }

private:
    friend std::shared_ptr<Box> makeBox(const BoxTemplateRef&, BoxEventCallback, bool);
    BoxEventCallback callback_;
    tav::ImagePtr image_;
    bool animating_ = false;
};

using BoxPtr = std::shared_ptr<Box>;

// The box of a record; nothing when the record cannot be drawn (no record,
// no row height).
BoxPtr makeBox(const BoxTemplateRef& record, BoxEventCallback callback, bool fadedOnce);

// A new template of a kind (class, subclass).
BoxTemplateRef makeTemplate(const std::string& cls, const std::string& subclass);

} // namespace tavrin::tabview
