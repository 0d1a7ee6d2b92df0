#pragma once
// The box the tab view draws for one record: the news box of the renderer
// inside a group that carries what the tab view keeps with it (the record,
// its index in the tab, the award's extended flag). makeBox and
// makeTemplate are the only places the tab view makes boxes and templates.

#include "cards/BoxEvents.h"
#include "cards/BoxTemplate.h"
#include "cards/NewsBox.h"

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

    std::optional<bool> loadImage(const std::string& id, const std::string& mode) {
        return inner_->loadImage(id, mode);
    }
    bool isImageLoaded() const { return inner_->isImageLoaded(); }
    std::optional<double> getRowNumber() const { return inner_->getRowNumber(); }
    void markAsRead() { inner_->markAsRead(); }
    void handleTap(const tav::TouchEvent& e) { inner_->handleTap(e); }
    void backgroundTransition(const RGB& from, const RGB& to, double time) { inner_->backgroundTransition(from, to, time); }
    void setBackgroundFilter(const std::string& mode, double alpha, double r, double g, double b) {
        inner_->setBackgroundFilter(mode, alpha, r, g, b);
    }
    void fadeInOverlay(double time) { inner_->fadeInOverlay(time); }

    newsbox::NewsBox* newsBox() const { return inner_.get(); }
    tav::Image* image() const { return inner_->elements().picture.get(); }
    // Raises an event to the box's owner, as the box's controls do.
    std::optional<bool> notify(const std::optional<BoxTouch>& touch, const std::string& name, const Json& value,
                               const Json& value2) {
        return callback_ ? callback_(touch, name, value, value2) : std::nullopt;
    }

private:
    friend std::shared_ptr<Box> makeBox(const BoxTemplateRef&, BoxEventCallback, bool);
    BoxEventCallback callback_;
    newsbox::NewsBoxPtr inner_;
};

using BoxPtr = std::shared_ptr<Box>;

// The box of a record; nothing when the renderer cannot draw it.
BoxPtr makeBox(const BoxTemplateRef& record, BoxEventCallback callback, bool fadedOnce);

// A new template of a kind (class, subclass).
BoxTemplateRef makeTemplate(const std::string& cls, const std::string& subclass);

} // namespace tavrin::tabview
