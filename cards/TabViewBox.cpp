#include "cards/TabViewBox.h"

#include "cards/NewsBoxTemplates.h"

namespace tavrin::tabview {

BoxPtr makeBox(const BoxTemplateRef& record, BoxEventCallback callback, bool fadedOnce) {
    auto inner = newsbox::create(record, callback, fadedOnce);
    if (!inner) return nullptr;
    auto box = std::make_shared<Box>();
    box->record = record;
    box->callback_ = std::move(callback);
    box->inner_ = inner;
    box->insert(inner);
    return box;
}

BoxTemplateRef makeTemplate(const std::string& cls, const std::string& subclass) {
    return newsbox::getTemplates(cls, subclass);
}

} // namespace tavrin::tabview
