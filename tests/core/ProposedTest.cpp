// Suggested topics: the pending list against the table `proposed`, the 300 s
// pause after a showing, and the suggested-topics screen with its
// parameters and transitions.

#include "tests/core/TopicsFixture.h"

#include "core/MessageBar.h"
#include "core/Preferences.h"
#include "core/Proposed.h"
#include "core/TextHelpers.h"

#include "platform/display/Text.h"
#include "platform/text/Number.h"

#include <gmock/gmock.h>

using namespace tavrin;
using namespace tavrin::test;
using namespace tavrin::tavrinutils;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Puts a screen stack opened on "scene1" under the topics fixture, so that showings can be told
// from the screen below them.
class ProposedTest : public TopicsFixture {
protected:
    void SetUp() override {
        TopicsFixture::SetUp();
        createScreenStacks();
        screens->gotoScreen("scene1");
        // Cleared only after scene1 has opened, so that whatever its opening recorded is not
        // counted with the showings a test makes.
        entries.clear();
        creates = 0;
    }
    std::vector<std::string> shownRows() { return allClusterIds("proposed"); }
    // Searches from the newest entry back, so after two showings it finds the second. The pointer
    // leads into `entries`, so fetch it again after another showing; it is null when the screen
    // has not been entered.
    const Entry* lastProposedEntry() const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->screen == "scene10-proposed") return &*it;
        return nullptr;
    }
    // Two more than one showing takes: T1 to T5 go out and T6 and T7 stay pending.
    Json seven() const { return {"T1", "T2", "T3", "T4", "T5", "T6", "T7"}; }
};

TEST_F(ProposedTest, ShowsFiveRecordsThemAndKeepsTheRestForNextTime) {
    updateProposed(seven());
    EXPECT_TRUE(canShowProposed());
    EXPECT_TRUE(showProposed("animate from top", false, "scene2 exit"));

    const Entry* e = lastProposedEntry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->params, Json({{"source", {"T1", "T2", "T3", "T4", "T5"}}, {"previousScene", "scene2 exit"}}));
    EXPECT_THAT(shownRows(), ElementsAre("T1", "T2", "T3", "T4", "T5"));
    EXPECT_EQ(tavrinutils::proposedPending(), (std::vector<std::string>{"T6", "T7"}));
    EXPECT_EQ(getPreference("last_shown_time"), tav::text::formatNumber(nowSeconds()));
    // The stack lists scene1 alone: a showing does not add the suggested-topics screen to it.
    EXPECT_THAT(G.SCREEN_STACK->list(), ElementsAre("scene1"));

    // Pending, but shown too recently.
    EXPECT_TRUE(canShowProposedNoTimeLimit());
    // The pause is compared strictly: at exactly 300 s after the showing the answer is still no,
    // and 20 ms later it is yes.
    EXPECT_FALSE(canShowProposed());
    loop.advance(300000);
    EXPECT_FALSE(canShowProposed());
    loop.advance(20);
    EXPECT_TRUE(canShowProposed());

    // Without a third argument the entry names "scene1" as the previous scene, where the first
    // showing passed on the text it was given.
    showProposed("animate");
    e = lastProposedEntry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->params, Json({{"source", {"T6", "T7"}}, {"previousScene", "scene1"}}));
    EXPECT_FALSE(canShowProposedNoTimeLimit());
    EXPECT_EQ(creates, 2) << "the screen is removed and built afresh for every showing";
}

TEST_F(ProposedTest, TopicsShownBeforeAreNeverProposedAgain) {
    tableInsertRow("proposed", "T2");
    // The apostrophes matter: a name mangled on its way into or out of the table would not match
    // and would be proposed again.
    tableInsertRow("proposed", "Rock 'n' Roll");
    updateProposed({"T1", "T2", "Rock 'n' Roll", "T3"});
    EXPECT_EQ(tavrinutils::proposedPending(), (std::vector<std::string>{"T1", "T3"}));

    // A new list replaces the pending one, so T1 and T3 are not carried over. Both names given
    // here are in the table, which leaves nothing.
    updateProposed({"T2", "Rock 'n' Roll"});
    EXPECT_THAT(tavrinutils::proposedPending(), IsEmpty());
    EXPECT_FALSE(canShowProposed());

    // Anything but a list changes nothing; the given list is copied.
    Json given = {"New"};
    updateProposed(given);
    updateProposed("New2");
    updateProposed(nullptr);
    EXPECT_EQ(tavrinutils::proposedPending(), std::vector<std::string>{"New"});
    // The showing uses up the pending list; if that were the caller's own list, `given` would
    // change with it.
    showProposed("");
    EXPECT_EQ(given, Json({"New"}));
}

TEST_F(ProposedTest, LastShownTimeThatIsNoNumberBlocksShowing) {
    updateProposed({"T1"});
    savePreference("last_shown_time", "soon");
    EXPECT_FALSE(canShowProposed());
    // 301 s ago is just past the 300 s pause, so the pending T1 may be shown again.
    savePreference("last_shown_time", nowSeconds() - 301);
    EXPECT_TRUE(canShowProposed());
}

TEST_F(ProposedTest, NothingPendingWarnsWhenAskedAndStillOpensTheScreen) {
    showProposed("animate", false);
    EXPECT_FALSE(snackboxBar());
    showProposed("animate", true);
    auto text = std::dynamic_pointer_cast<tav::Text>(snackboxText());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "No topics currently recommended");
    // Shown for 2.5 s, then it slides away.
    loop.advance(2500 + G.OVERLAY_ALERT_FADE_SPEED);
    EXPECT_TRUE(snackboxBar());
    // The bar's end step comes 2 ms after the text time and the fade, so it is still up before
    // this advance and gone after it.
    loop.advance(20);
    EXPECT_FALSE(snackboxBar());
    const Entry* e = lastProposedEntry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->params["source"], Json::array());
    EXPECT_THAT(shownRows(), IsEmpty());
}

TEST_F(ProposedTest, ModeChoosesTheTransition) {
    // A `y` of -1 is a marker for "anywhere below the top", not a position; 0 is compared exactly.
    struct Case {
        const char* mode;
        double ms;
        // The new screen half-way: alpha and y (content height 480).
        double alpha, y;
    };
    G.SCENE_FORWARD_EFFECT = "fromBottom";
    for (const Case& c : {Case{"animate", 180, 1, -1}, Case{"animate from top", 200, 0.5, 0},
                          Case{"", 200, 0, 0}}) {
        SCOPED_TRACE(c.mode);
        screens->gotoScreen("scene1");
        // From the second round on, T is already in the table and nothing is pending. The screen
        // opens all the same, so the transition can still be measured.
        updateProposed({"T"});
        showProposed(c.mode);
        auto* view = screens->getScreen("scene10-proposed")->view();
        loop.advance(c.ms / 2);
        ASSERT_TRUE(screens->transitioning());
        EXPECT_NEAR(view->alpha(), c.alpha, 0.1);
        if (c.y < 0) EXPECT_GT(view->y(), 0);
        else EXPECT_EQ(view->y(), 0);
        loop.advance(c.ms / 2 + 20);
        EXPECT_FALSE(screens->transitioning());
    }
}

} // namespace
