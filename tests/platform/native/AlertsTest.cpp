/*
 * Exercises the alert queue: show() adds an alert with one to three buttons, the front one is
 * current and drawn, and ending it calls its callback and brings up the next. Tests answer
 * directly by index or label, or tap the drawn rows through dispatchTap or an input dispatcher.
 * Button indexes count from 1, and an event with index 0 means that the alert was closed without a
 * button.
 */
#include "NativeFixture.h"

#include "platform/display/Shapes.h"
#include "platform/input/Input.h"

#include <string>
#include <vector>

using namespace tav;
using namespace tav::native;

namespace {

// Collects the events of one alert. The callback points back at this object, so it has to stay in
// place for as long as the callback can be called.
struct Answers {
    std::vector<AlertEvent> events;
    AlertCallback cb() {
        return [this](const AlertEvent& e) { events.push_back(e); };
    }
};

// Makes a finished tap aimed at a given node. Its position is left unset, as dispatchTap is called
// on the node itself and no hit test is involved.
TouchEvent tapAt(Node* n) {
    TouchEvent e;
    e.isTap = true;
    e.phase = TouchPhase::Ended;
    e.target = n;
    return e;
}

} // namespace

TEST_F(NativeTest, AlertsQueueAndAnswerByIndexInOrder) {
    Alerts& a = native.alerts();
    Answers first, second;
    int id1 = a.show("Warning", "Upgrade?", {"Upgrade", "I'll upgrade soon"}, first.cb());
    int id2 = a.show("Second", "", {"OK"}, second.cb());
    ASSERT_NE(id1, 0);
    ASSERT_NE(id2, id1);
    EXPECT_EQ(a.queued(), 2u);
    ASSERT_NE(a.current(), nullptr);
    EXPECT_EQ(a.current()->title, "Warning");

    // With two buttons the valid indexes are 1 and 2. A refused index leaves the alert up, which
    // is why answer(2) can still succeed afterwards.
    EXPECT_FALSE(a.answer(3));  // no third button
    EXPECT_FALSE(a.answer(0));
    EXPECT_TRUE(a.answer(2));
    ASSERT_EQ(first.events.size(), 1u);
    EXPECT_EQ(first.events[0].action, "clicked");
    EXPECT_EQ(first.events[0].index, 2);
    EXPECT_EQ(first.events[0].id, id1);
    EXPECT_TRUE(second.events.empty());

    // The queued alert is now the shown one, and is drawn.
    ASSERT_NE(a.current(), nullptr);
    EXPECT_EQ(a.current()->title, "Second");
    EXPECT_NE(a.panel(), nullptr);
    EXPECT_TRUE(a.closeWithoutButton());
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].action, "cancelled");
    EXPECT_EQ(second.events[0].index, 0);
    // Nothing is queued behind the second alert, so the panel goes away and a late answer is
    // refused.
    EXPECT_FALSE(a.showing());
    EXPECT_EQ(a.panel(), nullptr);
    EXPECT_FALSE(a.answer(1));

    auto answered = a.log().calls("alertAnswered");
    ASSERT_EQ(answered.size(), 2u);
    // Entry 0 belongs to the first alert and holds the label of its button 2.
    EXPECT_EQ(answered[0]["label"], "I'll upgrade soon");
}

TEST_F(NativeTest, AlertsRefuseNoButtonsOrMoreThanThree) {
    Alerts& a = native.alerts();
    // A refused alert gets id 0 and never enters the queue, so nothing is showing afterwards.
    EXPECT_EQ(a.show("t", "m", {}), 0);
    EXPECT_EQ(a.show("t", "m", {"1", "2", "3", "4"}), 0);
    EXPECT_FALSE(a.showing());
    EXPECT_NE(a.show("t", "m", {"1", "2", "3"}), 0);
}

TEST_F(NativeTest, AlertCallbackMayShowTheNextAlert) {
    Alerts& a = native.alerts();
    std::vector<std::string> seen;
    a.show("Enjoying it?", "", {"I like it!", "Not great"}, [&](const AlertEvent& e) {
        seen.push_back("first " + std::to_string(e.index));
        // This runs while the first alert's answer is still being handled. The new alert must be
        // the current one as soon as that answer returns, with no loop turn in between.
        a.show("That's great!", "", {"Sure!", "No thanks..."}, [&](const AlertEvent& e2) {
            seen.push_back("second " + std::to_string(e2.index));
        });
    });
    EXPECT_TRUE(a.answerLabel("I like it!"));
    ASSERT_NE(a.current(), nullptr);
    EXPECT_EQ(a.current()->title, "That's great!");
    // A label that no button carries is refused and the alert stays. The next label is second in
    // its list, so its callback gets index 2.
    EXPECT_FALSE(a.answerLabel("Nope"));
    EXPECT_TRUE(a.answerLabel("No thanks..."));
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 2"}));
}

TEST_F(NativeTest, CancellingAQueuedAlertLeavesTheShownOne) {
    Alerts& a = native.alerts();
    Answers first, second;
    int id1 = a.show("A", "", {"OK"}, first.cb());
    int id2 = a.show("B", "", {"OK"}, second.cb());
    // The second alert is still waiting, so cancelling ends it with its own event and does not
    // disturb the shown one. Its id is then unknown, and a repeated cancel gives false.
    EXPECT_TRUE(a.cancel(id2));
    EXPECT_FALSE(a.cancel(id2));
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].action, "cancelled");
    ASSERT_NE(a.current(), nullptr);
    EXPECT_EQ(a.current()->id, id1);
    EXPECT_TRUE(first.events.empty());
}

TEST_F(NativeTest, AlertIsDrawnInTheTopLayerAndAnsweredByATapOnItsButton) {
    Alerts& a = native.alerts();
    Answers ans;
    a.show("Congratulations!", "Recommendations are ready.", {"OK", "Later"}, ans.cb());
    ASSERT_NE(a.panel(), nullptr);
    EXPECT_TRUE(a.panel()->isOnStage());
    EXPECT_EQ(a.panel()->parent(), stage->top());
    Node* later = a.buttonNode(2);
    ASSERT_NE(later, nullptr);
    // There are only two buttons, so index 3 yields null instead of a node.
    EXPECT_EQ(a.buttonNode(3), nullptr);
    // The row lies inside the stage and below the panel's text.
    Bounds b = later->contentBounds();
    EXPECT_GT(b.width(), 100);
    EXPECT_GE(b.yMin, 0);
    EXPECT_LE(b.yMax, 480);

    // Holds the row alive after the alert has closed, so that it can be examined and tapped once
    // more.
    auto keep = later->ptr();
    EXPECT_TRUE(later->dispatchTap(tapAt(later)));
    ASSERT_EQ(ans.events.size(), 1u);
    EXPECT_EQ(ans.events[0].index, 2);
    EXPECT_FALSE(keep->isOnStage());
    // A second tap on the stale row does nothing.
    keep->dispatchTap(tapAt(keep.get()));
    EXPECT_EQ(ans.events.size(), 1u);
    loop.advance(20);  // releases the retired panel
}

TEST_F(NativeTest, RelayoutRedrawsTheShownAlertForTheNewStageSize) {
    Alerts& a = native.alerts();
    // Shown without a callback, which is optional: answer(1) below still returns true.
    a.show("t", "m", {"OK"});
    stage->setContentSize(480, 320);
    a.relayout();
    ASSERT_NE(a.panel(), nullptr);
    // Child 0 of the panel is the dim layer that covers the whole stage, so its size shows which
    // stage size was used: 480 x 320 after the change. The cast relies on the panel being a Group.
    Bounds dim = static_cast<Group*>(a.panel())->child(0)->contentBounds();
    EXPECT_DOUBLE_EQ(dim.width(), 480);
    EXPECT_DOUBLE_EQ(dim.height(), 320);
    // One child in the top layer proves that the old panel was removed and not merely covered by
    // the new one.
    EXPECT_EQ(stage->top()->numChildren(), 1u);
    EXPECT_TRUE(a.answer(1));
}

TEST_F(NativeTest, AlertCallbackExceptionGoesToTheLoopsErrorListener) {
    std::string reported;
    loop.setUncaughtErrorListener([&](const UncaughtError& e) {
        reported = e.message;
        return true;
    });
    native.alerts().show("t", "m", {"OK"}, [](const AlertEvent&) { throw std::runtime_error("boom"); });
    // The callback's exception does not escape: the answer still counts as given, and the alert is
    // closed.
    EXPECT_TRUE(native.alerts().answer(1));
    EXPECT_NE(reported.find("boom"), std::string::npos);
    EXPECT_FALSE(native.alerts().showing());
}

TEST_F(NativeTest, AlertIsModalAndItsButtonsAnswerRealTaps) {
    input::Dispatcher dispatcher(*stage, loop);
    int below = 0;
    auto screen = Rect::create(stage->screens(), 0, 0, 320, 480);
    // Fills the stage under the alert, so below counts the taps that get through to the screen.
    screen->addTapListener([&](const TouchEvent&) {
        ++below;
        return true;
    });
    dispatcher.tap(5, 5);
    ASSERT_EQ(below, 1);

    Answers ans;
    native.alerts().show("Warning", "A new version is available.", {"Upgrade", "I'll upgrade soon"}, ans.cb());
    dispatcher.tap(5, 5);  // on the dim layer, outside the panel
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(ans.events.empty());

    // The row's bounds are read while the alert is up, and the tap goes to their centre, so the
    // dispatcher has to find the button by position.
    Bounds b = native.alerts().buttonNode(1)->contentBounds();
    dispatcher.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    ASSERT_EQ(ans.events.size(), 1u);
    EXPECT_EQ(ans.events[0].index, 1);
    loop.advance(20);
    dispatcher.tap(5, 5);  // the alert is gone
    EXPECT_EQ(below, 2);
}
