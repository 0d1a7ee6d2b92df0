// What a news box reports to its owner, when, and what its controls keep
// from the owner's item listener; delayed events after the box is gone.

#include "tests/cards/NewsBoxFixture.h"

#include "core/CacheFiles.h"

#include "widgets/ButtonBox.h"
#include "widgets/CheckBoxModule.h"
#include "widgets/RadioButtons.h"

#include "platform/input/Input.h"
#include "platform/native/Native.h"

#include <gtest/gtest.h>

namespace tavrin::test {
namespace {

using newsbox::getTemplates;

// Midpoint of the node's content bounds, which tap() and the raw touch calls take as it is. A test
// thus follows the layout instead of fixing coordinates.
tav::Point centreOf(const tav::Node& n) {
    const auto b = n.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Tests read three shared things: `events`, filled by the recorder that put() installs,
// `itemTaps`, counted by the item listener, and `t0`, from which event times are counted. A test
// that resets `t0` gets later times relative to that moment.
class NewsBoxEventsTest : public NewsBoxFixture {
protected:
    // The owner's item listener on the box group, as the tab view attaches it.
    void listenForItemTaps(const newsbox::NewsBoxPtr& box) {
        // The listener is stored on the box itself, so capturing the shared pointer would make the
        // box keep itself alive.
        std::weak_ptr<newsbox::NewsBox> weak = box;
        box->addTapListener([this, weak](const tav::TouchEvent& e) {
            // Counted before the tap is passed to the box, so `itemTaps` shows whether a control
            // let the tap through, whatever handleTap() then does with it.
            ++itemTaps;
            if (auto b = weak.lock()) b->handleTap(e);
            return true;
        });
    }
    void tapOn(const tav::Node& n) {
        const auto c = centreOf(n);
        tap(c.x, c.y);
    }
    // The cast is unchecked, so entries of `buttons` have to be ButtonBox objects. at() throws
    // when the box made fewer buttons than the test expects.
    static buttonbox::ButtonBox& button(const newsbox::NewsBoxPtr& box, std::size_t i) {
        return static_cast<buttonbox::ButtonBox&>(*box->elements().buttons.at(i));
    }
    // The events other than the touch phases that controls hand on.
    std::vector<BoxEvent> reports() const {
        // Returns a filtered copy, so an index into it can differ from the same event's index in
        // `events`.
        std::vector<BoxEvent> out;
        for (auto& e : events)
            if (e.name != "touch event") out.push_back(e);
        return out;
    }
    int itemTaps = 0;
};

// The icon's tap layer has to consume the tap. If it passed the tap on, the listener on the box
// group would count it as a tap on the item.
TEST_F(NewsBoxEventsTest, ThreeDotMenuNeverReachesTheItem) {
    auto box = put(row(story("101")));
    listenForItemTaps(box);
    tapOn(*static_cast<iconmodule::Icon&>(*box->elements().threeDot).tapLayer());
    ASSERT_EQ(names(), std::vector<std::string>{"threeDotMenu"});
    EXPECT_EQ(events[0].value, (Json{{"id", "101"}, {"type", "cluster"}}));
    EXPECT_TRUE(events[0].hasTouch);
    // Zero means the report is made during the tap itself, with no timer in between.
    EXPECT_EQ(events[0].at, 0);
    EXPECT_EQ(itemTaps, 0);

    // Elsewhere on the row the tap is the item's, with one ripple per 350 ms.
    tap(60, 40);
    EXPECT_EQ(itemTaps, 1);
    ASSERT_TRUE(box->elements().ripple);
    // Keeping this pointer lets the test compare ripples after the second tap and still query the
    // first one once it has left the stage.
    auto first = box->elements().ripple;
    EXPECT_TRUE(box->isAnimating);
    at(200);
    tap(60, 40);
    // The second tap comes 200 ms after the first, inside the 350 ms window, so the ripple in
    // place stays and no new one replaces it.
    EXPECT_EQ(box->elements().ripple, first);
    at(350);
    EXPECT_FALSE(box->isAnimating);
    // Two separate moments: the box accepts a new animation from 350 ms, while the old ripple is
    // still on stage and is gone by 500 ms.
    EXPECT_TRUE(first->isOnStage());
    at(500);
    EXPECT_FALSE(first->isOnStage());
}

TEST_F(NewsBoxEventsTest, TopicHeaderReportsTheFullTopicLaterEvenWhenGone) {
    auto t = rendered(getTemplates("special", "topic"));
    // The record holds both forms of the topic. The label is drawn from the truncated one with
    // capitals added, while both reports must carry the full one, since the owner could not
    // recover it from the shortened text.
    t->set(bt::target, "international space station news and more");
    t->set(bt::truncatedTarget, "international space station...");
    auto box = put(t);
    listenForItemTaps(box);
    EXPECT_EQ(textOf(box->elements().topicLabel), "International Space Station...");

    tapOn(*static_cast<iconmodule::Icon&>(*box->elements().threeDot).tapLayer());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].value, (Json{{"id", "international space station news and more"}, {"type", "topic"}}));

    tap(40, 20);
    EXPECT_EQ(itemTaps, 0);
    at(100);
    // Removing the parent takes the whole row group made by put() off the stage. The local `box`
    // still holds the object, so the pending report comes from a box that is no longer displayed.
    box->parent()->removeSelf();  // the list goes away meanwhile
    // The checks at 374 and 375 pin the delay to the millisecond: nothing is added before it and
    // exactly one report at it.
    at(374);
    EXPECT_EQ(events.size(), 1u);
    at(375);
    ASSERT_EQ(names(), (std::vector<std::string>{"threeDotMenu", "readmore"}));
    EXPECT_EQ(events[1].value, "international space station news and more");
    EXPECT_EQ(events[1].at, 375);
    EXPECT_TRUE(events[1].hasTouch);
}

TEST_F(NewsBoxEventsTest, CheckBoxRowStartsFromTheOwnersAnswerAndTogglesLater) {
    for (bool followed : {true, false}) {
        SCOPED_TRACE(followed);
        events.clear();
        // The loop's clock runs on between passes, so the start is reset to make 189 and 190 count
        // from this pass.
        t0 = rt->loop().now();
        // Has to be set before put(), because the recorder copies the answer when the box is
        // created. A later change would not reach this box.
        statusAnswer = followed;
        auto t = rendered(getTemplates("checkboxes", "text squarebox"));
        t->set(bt::headline, "Science");
        t->set(bt::checkboxTopic, "Science");
        t->set(bt::squareBoxTarget, "Science");
        auto box = put(t);
        listenForItemTaps(box);
        auto& check = static_cast<checkboxmodule::CheckBox&>(*box->elements().checkBox);
        // The box asks for its status while it is being made, before any tap. The recorder's
        // answer to this event decides the initial state.
        ASSERT_EQ(names(), std::vector<std::string>{"checkbox status"});
        EXPECT_EQ(events[0].value, "Science");
        EXPECT_FALSE(events[0].hasTouch);
        EXPECT_EQ(check.isSelected, followed);
        // The stored state and the drawn state are checked separately, as one could change without
        // the other.
        EXPECT_EQ(check.drawnSelected(), followed);

        // The check box takes no taps: the row's square tap area toggles it.
        tapOn(*check.outline());
        EXPECT_EQ(itemTaps, 0);
        at(189);
        // Counted through reports() because the tap also hands on touch phases. The one entry is
        // the status question from creation.
        EXPECT_EQ(reports().size(), 1u);
        at(190);
        auto r = reports();
        ASSERT_EQ(r.size(), 2u);
        // The name tells the state after the toggle: a box that started followed reports "checkbox
        // unselected".
        EXPECT_EQ(r[1].name, followed ? "checkbox unselected" : "checkbox selected");
        EXPECT_EQ(r[1].value, "Science");
        EXPECT_FALSE(r[1].hasTouch);
        EXPECT_EQ(check.isSelected, !followed);

        // Reported even when the row was removed before the toggle.
        tapOn(*check.outline());
        box->parent()->removeSelf();
        // The second tap was made at 190 and toggles 190 ms later, at 380, so 400 is past it. The
        // second toggle returns to the starting state, hence the names swap compared with the
        // first report.
        at(400);
        r = reports();
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[2].name, followed ? "checkbox selected" : "checkbox unselected");
    }
}

TEST_F(NewsBoxEventsTest, TouchesOnTheCheckBoxLetTheListTakeADrag) {
    auto t = rendered(getTemplates("checkboxes", "text squarebox"));
    t->set(bt::headline, "Science");
    t->set(bt::checkboxTopic, "Science");
    t->set(bt::squareBoxTarget, "Science");
    auto box = put(t);
    // Drops the status question asked during creation, so that only touch phases are counted
    // below.
    events.clear();
    auto& check = static_cast<checkboxmodule::CheckBox&>(*box->elements().checkBox);
    const auto c = centreOf(*check.touchArea());
    auto& input = rt->input();
    input.touchBegan(c.x, c.y);
    EXPECT_EQ(names(), std::vector<std::string>{"touch event"});
    input.touchMoved(c.x + 2, c.y + 2);  // under 3 points: nothing
    EXPECT_EQ(events.size(), 1u);
    // Now 12 points below the start, well past the threshold. This move is handed on as a second
    // event, and the focus is released so that a list underneath could take over the drag.
    input.touchMoved(c.x + 2, c.y + 12);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(input.focus(), nullptr);  // the box let go of the touch
    input.touchEnded(c.x + 2, c.y + 12);
    for (auto& e : events) EXPECT_EQ(e.name, "touch event");
}

TEST_F(NewsBoxEventsTest, LargeButtonOneRippleAndOneReportPer350ms) {
    auto t = rendered(getTemplates("special", "large button"));
    t->set(bt::largeButtonText, "I'M DONE");
    auto box = put(t);
    at(600);  // faded in
    const auto& el = box->elements();
    EXPECT_DOUBLE_EQ(el.largeButton->x(), 62.5);
    EXPECT_DOUBLE_EQ(el.largeButton->width(), 195);
    EXPECT_EQ(textOf(el.largeButtonLabel), "I'M DONE");
    const auto before = box->numChildren();
    // Times below count from this tap, not from the start of the fade-in.
    t0 = rt->loop().now();
    tapOn(*el.largeButton);
    EXPECT_EQ(box->numChildren(), before + 1);  // the ripple
    at(200);
    tapOn(*el.largeButton);
    EXPECT_EQ(box->numChildren(), before + 1);  // not handled: no second ripple
    at(349);
    // A tap is reported only when its 350 ms have passed, so at 349 the list is still empty.
    EXPECT_TRUE(events.empty());
    at(350);
    ASSERT_EQ(names(), std::vector<std::string>{"largeButton"});
    EXPECT_EQ(events[0].value, "I'M DONE");
    at(560);
    tapOn(*el.largeButton);
    at(910);
    // The tap at 560 reports at 560 + 350 = 910. Had the tap at 200 been queued instead of
    // dropped, it would have reported at 550 and the count here would be 3.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(NewsBoxEventsTest, DownArrowAndTrophyRows) {
    auto arrow = rendered(getTemplates("special", "downarrow"), 7);
    arrow->set(bt::groupCount, 2);
    auto box = put(arrow);
    tapOn(*static_cast<iconmodule::Icon&>(*box->elements().downArrow).tapLayer());
    ASSERT_EQ(names(), std::vector<std::string>{"downarrow"});
    // The first value is the group count and the second the row number given to rendered().
    EXPECT_EQ(events[0].value, 2);
    EXPECT_EQ(events[0].value2, 7);
    box->parent()->removeSelf();

    auto bare = rendered(getTemplates("special", "downarrow"), 7);
    box = put(bare);
    tapOn(*static_cast<iconmodule::Icon&>(*box->elements().downArrow).tapLayer());
    // This record has row number 7 as well but no group count, and then both values are null: the
    // row number is sent only along with a count. Index 1 is used because `events` still holds the
    // first arrow's report.
    EXPECT_TRUE(events[1].value.is_null());
    EXPECT_TRUE(events[1].value2.is_null());
    box->parent()->removeSelf();

    box = put(rendered(getTemplates("special", "bottom trophy")));
    tapOn(*box->elements().trophyCircle);
    EXPECT_EQ(events.back().name, "bottom trophy");
}

TEST_F(NewsBoxEventsTest, AlertButtonsReportTheirIds) {
    struct Case {
        std::string subclass, id;
    };
    const Case cases[] = {{"download failed", "try again"},
                          {"location not enabled with button", "enable location"},
                          {"no recommended with button", "recommended guest"},
                          {"pending with button", "recommended pending"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subclass);
        events.clear();
        auto box = put(rendered(getTemplates("special", c.subclass)));
        ASSERT_EQ(box->elements().buttons.size(), 1u);
        auto& b = button(box, 0);
        tapOn(*b.box());
        ASSERT_EQ(names(), std::vector<std::string>{c.id});
        EXPECT_TRUE(events[0].hasTouch);
        // put() places each box at y 0 by default, so the old one is removed before the next is
        // laid over the same spot.
        box->parent()->removeSelf();
    }
}

TEST_F(NewsBoxEventsTest, SettingsButtonOpensTheAppsSettingsInsteadOfReporting) {
    G.DEVICE_TYPE = "ios";
    auto t = rendered(getTemplates("special", "no location with button"));
    t->set(bt::buttonText, "  OPEN SETTINGS APP  ");
    t->set(bt::buttonId, "settings app");
    t->set(bt::useButton, true);
    t->set(bt::buttonY, 0.85);
    auto box = put(t);
    // Set to true first, so that finding it false at the end shows that the button's action
    // cleared it.
    tavrinutils::setProcessCacheOnExit(true);
    // A reference to the live log, so `urls.size()` grows as addresses are opened. Earlier entries
    // are allowed for by `before`.
    auto& urls = tav::native::Native::current()->urls().log().records();
    const auto before = urls.size();
    tapOn(*button(box, 0).box());
    at(369);
    EXPECT_EQ(urls.size(), before);
    // Removed 1 ms before the action is due; the settings must open all the same.
    box->parent()->removeSelf();
    at(370);
    ASSERT_EQ(urls.size(), before + 1);
    EXPECT_EQ(urls.back().value("url", ""), "app-settings:");
    EXPECT_FALSE(tavrinutils::getProcessCacheOnExit());
    EXPECT_TRUE(events.empty());
}

TEST_F(NewsBoxEventsTest, TipButtonsCarryTheTipsOffset) {
    auto t = rendered(getTemplates("overlay", "home"));
    t->set(bt::overlayText, "Below are 9 articles that will take less than a minute to browse.");
    t->set(bt::offset, 1);
    t->set(bt::theme, "light");
    t->set(bt::icon, "access-time");
    t->set(bt::useSecondButton, true);
    t->set(bt::secondButtonText, "   DON'T SHOW AGAIN   ");
    auto box = put(t);
    ASSERT_EQ(box->elements().buttons.size(), 2u);
    tapOn(*button(box, 0).box());
    tapOn(*button(box, 1).box());
    // Both names arrive without the loop being advanced. The second is lower case and has no
    // padding, unlike the label set above.
    ASSERT_EQ(names(), (std::vector<std::string>{"overlay", "don't show again"}));
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[1].value, 1);
}

TEST_F(NewsBoxEventsTest, RadioButtonTapsReportTheirIndex) {
    auto box = put(rendered(getTemplates("embark", "screen3")));
    auto& radios = static_cast<radiobuttons::RadioButtons&>(*box->elements().radioButtons);
    ASSERT_EQ(radios.count(), 4);
    EXPECT_TRUE(radios.button(1).selected);
    tapOn(*radios.button(3).hit);
    auto r = reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "radio button tap");
    // The value is the same index that button() takes, so the owner can use it directly to find
    // the chosen entry.
    EXPECT_EQ(r[0].value, 3);
    EXPECT_TRUE(radios.button(3).selected);
}

TEST_F(NewsBoxEventsTest, PageButtonsReportTheirLabelOrId) {
    G.IS_RETINA_DEVICE = true;
    auto page = put(rendered(getTemplates("fullscreen", "trophy")));
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < page->elements().buttons.size(); ++i) {
        tapOn(*button(page, i).box());
        // Reports are immediate here, so the last event belongs to the button just tapped. A later
        // button that stayed silent would repeat the previous name and break the comparison below.
        ids.push_back(events.back().name);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"hotNewsButton", "recommendedNewsButton", "myTopicsButton",
                                             "closeButton"}));
    page->parent()->removeSelf();

    events.clear();
    for (const char* sub : {"add topics", "goto bookmarks", "goto history"}) {
        auto box = put(rendered(getTemplates("special", sub)));
        tapOn(*button(box, 0).box());
        // For these three the event name equals the subclass the template was requested with.
        EXPECT_EQ(events.back().name, sub);
        box->parent()->removeSelf();
    }
    auto b = rendered(getTemplates("special", "buttonbox"));
    // Only the text is set on this record, no id, and the event is named by the label exactly as
    // written.
    b->set(bt::buttonText, "HOW DOES THIS WORK?");
    auto box = put(b);
    tapOn(*button(box, 0).box());
    EXPECT_EQ(events.back().name, "HOW DOES THIS WORK?");
}

} // namespace
} // namespace tavrin::test
