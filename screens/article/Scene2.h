#pragma once
// Scene2: the article view. One story per page, paged sideways through the
// list it was opened with; pull down, the close icon or the back key go
// back. Registered twice, as "scene2" (home, search, bookmarks) and
// "scene2a" (the topic page), each name with its own instance and state.
//
// Parameters in: clusterTable (std::vector<RecordRef> in Params::objects,
// or a JSON array of stories in Params::data), sceneSendIndex (a whole
// number from 1), scenePrevious, sceneLoadImage, isSwitching,
// forceNoAnimation. Out, to the screen popped from SCREEN_STACK:
// scenePrevious (this view's name), clusterOffset (only after paging) and
// redrawRequested "no redraw".
//
// At most three pages are live: the current one and its neighbours, side
// by side in one strip. Timers belong to the instance (an owner token that
// dies with it) and tweens carry the instance's tag, so "will hide" cancels
// only this view's animations and a rebuilt view never runs its
// predecessor's work. Everything runs on the loop's thread.

#include "core/MessageBar.h"
#include "core/Records.h"
#include "screens/article/ArticleLayout.h"

#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/loop/Bindable.h"
#include "platform/loop/Loop.h"
#include "platform/screens/Screen.h"
#include "platform/ui/ScrollView.h"
#include "widgets/ButtonBox.h"
#include "widgets/ButtonSquareBox.h"
#include "widgets/CheckBoxModule.h"
#include "widgets/HeadlineBox.h"
#include "widgets/IconModule.h"
#include "widgets/PullDownMenu.h"
#include "widgets/SideGlow.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

class Scene2 : public tav::screens::Screen {
public:
    static constexpr const char* kName = "scene2";
    static constexpr const char* kTopicPageName = "scene2a";

    // Registers the view under both of its names.
    static void registerScreens(tav::screens::ScreenManager& manager);
    // Forgets what this run knows of the first-run tip (tests).
    static void resetRunState();

    ~Scene2() override;

    void create(const tav::screens::Params& params) override;
    void willShow(const tav::screens::Params& params) override;
    void didShow(const tav::screens::Params& params) override;
    void willHide(const tav::screens::Params& params) override;
    void didHide(const tav::screens::Params& params) override;
    void destroy() override;
    void overlayClosed(const std::string& overlayName, const tav::screens::Params& params) override;

    // One page of the strip.
    struct RelatedRow {
        buttonsquarebox::ButtonSquareBoxPtr tapArea;
        headlinebox::HeadlineBoxPtr headline;
        std::shared_ptr<tav::Text> source;
        iconmodule::IconPtr menuIcon;
        std::string url, title, site;
    };
    struct TopicRowView {
        buttonsquarebox::ButtonSquareBoxPtr tapArea;
        std::shared_ptr<tav::Text> label;
        checkboxmodule::CheckBoxPtr checkbox;
        std::string topic;
        int row = 0;
    };
    struct Page {
        int index = 0;
        tav::ui::ScrollViewPtr view;
        std::string templ = "unknown";
        std::string trackDirection = "undefined";
        std::string gestureDirection;
        std::optional<double> startContentY;
        bool summaryTextRendered = false, summaryTextAnimated = false, renderedText = false;
        bool relatedRendered = false;
        double yPositionSoFar = 0;
        bool thumbnail = false;  // the pixelated thumbnail of an awaited photo
        // what the layout placed
        tav::NodePtr photoFrame;
        tav::ImagePtr photo;
        std::shared_ptr<tav::Rect> colorBlock, band, pageBackground;
        double colorBlockHeight = 0;
        headlinebox::HeadlineBoxPtr headline, summary;
        std::shared_ptr<tav::Text> sourceLine;
        buttonbox::ButtonBoxPtr topicButton, continueReading, siteTopics, map;
        iconmodule::IconPtr graphIcon;
        std::vector<RelatedRow> related;
        std::vector<TopicRowView> topics;
        std::shared_ptr<tav::Text> relatedCaption, topicsCaption;
    };

    // --- what tests and the screens it opens look at
    int currentIndex() const { return index_; }
    std::size_t storyCount() const { return list_.size(); }
    const Json* story(int index) const;
    const std::map<int, std::shared_ptr<Page>>& pages() const { return pages_; }
    Page* page(int index) const;
    tav::Group* strip() const { return strip_.get(); }
    double lastX() const { return lastX_; }
    bool switchingEnabled() const { return switchingEnabled_; }
    bool stripFollowsDrags() const { return stripFollows_; }
    bool switchUnderWay() const { return underWay_; }
    bool hasPaged() const { return paged_; }
    int backKeyState() const { return backKeyState_; }
    bool pullDownMenuActive() const { return pullDownMenuActive_; }
    bool exitPending() const { return exitPending_; }
    bool photoAwaited() const { return photoAwaited_; }
    bool leavingForTopicPanel() const { return leavingForPanel_; }
    const articlelayout::Constants& constants() const { return k_; }
    iconmodule::Icon* closeIcon() const { return closeIcon_.get(); }
    iconmodule::Icon* bookmarkIcon() const { return bookmarkIcon_.get(); }
    iconmodule::Icon* bookmarkFilledIcon() const { return bookmarkFilledIcon_.get(); }
    iconmodule::Icon* menuIcon() const { return menuIcon_.get(); }
    iconmodule::Icon* shareButton() const { return share_.get(); }
    bool shareButtonActive() const { return shareActive_; }
    sideglow::SideGlow* leftGlow() const { return leftGlow_.get(); }
    sideglow::SideGlow* rightGlow() const { return rightGlow_.get(); }
    tav::Group* chrome() const { return chrome_.get(); }
    tav::Node* backdrop() const { return backdrop_.get(); }
    tav::Rect* backdropOverlay() const { return overlay_.get(); }
    pulldownmenu::PullDownMenu* articleMenu() const { return menu_.get(); }
    const LiftablePtr& shareLift() const { return shareLift_; }

    // --- the pager (also reached by the page's controls)
    void switchArticle(const std::string& direction);
    void closeArticleView();
    void relayoutArticleView();
    void shareButtonController(const std::string& mode);
    void showWhyThis();
    void closeArticleMenu();
    void openArticleMenu();
    // The three-dot menu's action for a label (the rows' words, "Cancel
    // pull down menu", "Cancel"); "Why this?" opens the panel 185 ms later,
    // the others are not built yet.
    void handleArticleMenuAction(const std::string& label);
    // The rows the three-dot menu offers for the current story.
    std::vector<std::string> articleMenuRows() const;
    // "onscreen" or "not onscreen" (the in-app web page is not built yet).
    std::string articleWebPageController(const std::string& mode);
    void refreshBookmarkIcon();

private:
    // opening
    struct Check {
        bool ok = false;
        std::vector<RecordRef> list;
        int index = 0;
    };
    Check checkParameters(const tav::screens::Params& params) const;
    void readList(const tav::screens::Params& params, std::vector<RecordRef>& out, bool& given) const;
    void startArrival(const tav::screens::Params& params);
    // frame and pages
    void buildArticleFrame(bool rotation);
    void buildArticlePage(int index, double y, bool creation);
    void ensureArticlePage(int index);
    void removePage(int index);
    void activateArticlePage(int index, const std::string& reason);
    void startArticleEntrance(const std::string& reason);
    void renderPageTop(Page& p, const Json& story, bool creation);
    void renderFullHeightPhoto(Page& p, const Json& story, const std::string& headline);
    void renderPageText(Page& p);
    void renderPageRelated(Page& p);
    void animatePageEntrance(Page& p, bool fullHeight, bool rotation);
    // touches
    void articlePageListener(Page& p, const tav::ui::ScrollEvent& e);
    void trackArticleDrag(Page& p, const tav::TouchEvent& t, bool ended);
    void snapBack();
    void setCloseIconScale(double s);
    void setPageLocked(Page* p, bool locked);
    // controls
    void relatedTopicTap(Page& p, std::size_t row);
    void closeMenuNow(const pulldownmenu::PullDownMenuPtr& which);
    bool backKey(const std::string& phase);
    void firstRunTip();
    void cancelPhotoDownload();
    void message(const std::string& text, double seconds);
    // Handlers of the page's controls that are not built yet.
    void continueReadingTap() {}
    void sourceButtonTap() {}
    void topicButtonTap() {}
    void graphIconTap() {}
    void openRelatedArticle(std::size_t) {}
    void openRelatedArticleMenu(std::size_t) {}
    void toggleBookmark(const std::string&) {}
    void shareButtonTap() {}
    void startPhotoDownload() {}

    // timers and tweens of this instance
    tav::TimerId after(double ms, std::function<void()> fn);
    tav::anim::TweenId tween(const tav::NodePtr& node, std::vector<std::pair<tav::anim::Prop, double>> to,
                             double time, double delay = 0, tav::anim::Easing easing = tav::anim::Easing::Linear,
                             std::function<void()> onComplete = {});
    double W() const { return k_.W; }
    double H() const { return k_.H; }

    std::vector<RecordRef> list_;
    int index_ = 1;
    std::string opener_;
    std::optional<std::string> verdict_;
    bool shownOnce_ = false;
    bool closing_ = false;  // the opening checks failed
    articlelayout::Constants k_;
    double basePhotoHeight_ = 0;

    std::map<int, std::shared_ptr<Page>> pages_;
    double lastX_ = 0;
    bool switchingEnabled_ = false, stripFollows_ = false, underWay_ = false, paged_ = false;
    int backKeyState_ = 1;
    bool exitPending_ = false;
    tav::anim::TweenId stripTween_ = 0;

    // layers
    tav::GroupPtr frame_, menuLayer_, strip_, chrome_, shareLayer_;
    std::shared_ptr<tav::Rect> background_, overlay_;
    tav::NodePtr backdrop_;
    iconmodule::IconPtr closeIcon_, bookmarkIcon_, bookmarkFilledIcon_, menuIcon_;
    double bookmarkAlpha_ = 1, bookmarkFilledAlpha_ = 0;
    sideglow::SideGlowPtr leftGlow_, rightGlow_;
    bool releaseLook_ = false;
    bool iconsFaded_ = false;  // the pull-down faded the top bar's icons

    // pop-up menu
    pulldownmenu::PullDownMenuPtr menu_;
    bool pullDownMenuActive_ = false;
    bool menuOpening_ = false;
    bool menuActed_ = false;

    // share button
    iconmodule::IconPtr share_;
    LiftablePtr shareLift_;
    bool shareActive_ = false, shareDeleting_ = false;
    tav::TimerId shareCreateTimer_ = 0;

    bool photoAwaited_ = false;
    std::string awaitedId_;
    bool leavingForPanel_ = false;

    int keyListener_ = 0, resizeListener_ = 0;
    tav::OwnerToken token_ = tav::makeOwnerToken();
    std::string tag_;
};

} // namespace tavrin
