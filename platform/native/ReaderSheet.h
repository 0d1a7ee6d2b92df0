#pragma once
// The iOS reader-view browser sheet. show() opens it over everything (a
// page in the stage's top layer with a "Done" bar) when the device has
// one; a loop tick later it reports "loaded", or "failed" when set to
// fail. "done" comes when the user closes it: a tap on Done, or done()
// from a test or the script.

#include "platform/display/Node.h"
#include "platform/native/CallLog.h"
#include "platform/native/Capabilities.h"
#include "platform/native/Overlay.h"

#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace tav::native {

struct ReaderEvent {
    std::string type;  // "loaded", "failed", "done"
    std::string url;
};

class ReaderSheet {
public:
    explicit ReaderSheet(const Capabilities* caps) : caps_(caps) {}
    ~ReaderSheet();
    ReaderSheet(const ReaderSheet&) = delete;
    ReaderSheet& operator=(const ReaderSheet&) = delete;

    bool available() const { return caps_->readerSheet; }
    bool readerModeAvailable() const { return caps_->readerSheet && caps_->readerMode; }
    // False (nothing shown) when unavailable, already showing, or the
    // address is empty.
    bool show(const std::string& url, bool readerMode, bool animated, std::function<void(const ReaderEvent&)> listener);
    bool showing() const { return showing_; }
    const std::string& url() const { return url_; }
    bool readerMode() const { return readerMode_; }
    // The next show() reports "failed" in place of "loaded".
    void failNextLoad() { failNext_ = true; }
    // The user closes the sheet.
    bool done();
    Node* node() const { return node_.node.get(); }
    CallLog& log() { return log_; }

private:
    void emit(const ReaderEvent& e);

    const Capabilities* caps_;
    bool showing_ = false, readerMode_ = false, failNext_ = false;
    std::string url_;
    std::function<void(const ReaderEvent&)> listener_;
    std::uint64_t generation_ = 0;
    Overlay node_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);  // expires with the sheet
    std::vector<NodePtr> retired_;
    CallLog log_;
};

} // namespace tav::native
