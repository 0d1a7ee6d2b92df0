#pragma once
// sharingbox: sharing a story. Three ways in:
//   - androidShare: the Android share panel at once;
//   - iosShare: the iOS share sheet at once;
//   - create(): the app's own sharing panel, a list of channels (mail, the
//     posting sheets, the share page in the browser, SMS, the clipboard,
//     the share sheet ...) that slides up over a dimmed screen.
// Before any of them the screen turns its story into the record to share
// with extractArticleFromCluster (the story's representative article's
// address and title).
//
// Every share that opens a sheet, form or page is logged: a "share"
// activity (timelineLogEvent), an analytics social hit (name, address,
// "share") where the channel has one, and a "Social" event labelled with
// the record's site; the page share also stores a `shares` row. The texts
// that go out name the app unless the user turned that off. The
// cache-on-exit flag is cleared before any sheet, form or browser opens,
// so leaving the app for it does not sweep the caches.
//
// One panel at a time: the module knows the current one, but each panel
// keeps its own callback, record and choice, so a row tapped on one panel
// acts with that panel's record and callback, once (the first choice on a
// panel wins). A row chosen ripples, and 375 ms later the callback gets
// its label and then the row's action runs (nothing once the panel is
// gone); a tap on the dimmer gives the callback "Cancel" at once. Bad
// arguments send a short analytics error and do nothing.

#include "widgets/ButtonSquareBox.h"

#include "platform/display/Image.h"
#include "platform/display/Node.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::sharingbox {

using Json = nlohmann::json;

inline constexpr const char* kCancel = "Cancel";
inline constexpr double kRowPitch = 44;

// (event, row label), or (event, "Cancel") for a tap on the dimmer.
using Callback = std::function<void(const tav::TouchEvent&, const std::string&)>;

class SharingPanel : public tav::Group {
public:
    struct Row {
        std::string label;
        double top = 0;  // inside the sheet
        buttonsquarebox::ButtonSquareBoxPtr tapArea;
        std::shared_ptr<tav::Image> icon;
        std::shared_ptr<tav::Text> text;
    };

    // Adds the rows this platform, orientation and device offer (once).
    void populateSharing();
    // The record the rows share; anything but a record clears it.
    void setSharingInfo(const Json& record = nullptr);
    // Slides the sheet up and dims the screen (once); always true.
    bool show(std::optional<double> time = std::nullopt);
    // Slides the sheet away and removes the dimmer; the panel is not shown again.
    void hide(std::optional<double> time = std::nullopt);

    bool shown() const { return shown_; }
    bool hidden() const { return hidden_; }
    bool chosen() const { return chosen_; }
    const std::optional<Json>& record() const { return record_; }
    const std::vector<Row>& rows() const { return rows_; }
    // The row of `label`, or null.
    const Row* row(const std::string& label) const;
    tav::Rect* dimmer() const { return dimmer_.get(); }
    tav::Group* sheet() const { return sheet_.get(); }
    // The sheet's top when shown.
    double shownTop() const;

private:
    friend std::shared_ptr<SharingPanel> create(Callback);
    void addRow(const std::string& label, const std::string& icon);
    void choose(const tav::TouchEvent& e, const std::string& label, bool atOnce);
    void act(const std::string& label);

    Callback callback_;
    std::optional<Json> record_;
    std::vector<Row> rows_;
    std::shared_ptr<tav::Rect> dimmer_;
    tav::GroupPtr sheet_;
    double w_ = 320, h_ = 480;
    bool populated_ = false, shown_ = false, hidden_ = false, chosen_ = false;
};

using SharingPanelPtr = std::shared_ptr<SharingPanel>;

// A copy of the story whose `url` and `title` are those of its
// representative article: the first one when `nbArticles` is absent or 1,
// else the first of the first `nbArticles` whose title and site are the
// story's, else the first; the title cleaned, "Article" when nothing is
// left. Nothing (with an analytics error) for anything but a story with a
// non-empty `articles` list.
std::optional<Json> extractArticleFromCluster(const Json& cluster);

// The Android share panel with the record's address and title.
// `sourceLabel` names the calling screen; `cluster` is the story as listed
// (it must have an id).
void androidShare(const Json& record, const std::optional<std::string>& sourceLabel, const Json& cluster);
// The iOS share sheet with the cached image (when there is one), the text
// and the address; logged before the sheet opens.
void iosShare(const Json& record, const std::optional<std::string>& sourceLabel, const Json& cluster);

// A hidden panel with its dimmer, the current panel from now on; its
// record starts empty. Sends ("User", "display ios sharing menu").
SharingPanelPtr create(Callback callback);
// The panel made last (null once it is gone).
SharingPanelPtr currentPanel();

} // namespace tavrin::sharingbox
