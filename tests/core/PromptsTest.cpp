/*
 * Drives checkForBootAlerts with different start counts, answers the alerts it raises in a fake
 * native layer and checks what each answer leads to. Which prompt appears depends on the count and
 * on the state in G, which baseline() resets and the tests then adjust. An answer may set a
 * preference, raise a second alert after a delay, open an address or ask the screen manager for
 * another screen. Tests that expect delayed work advance the loop by hand before looking at the
 * result.
 */
#include "UtilsFixture.h"

#include "core/Preferences.h"
#include "core/Prompts.h"

#include <functional>

using namespace tavrin;
using tavrin::tavrinutils::checkForBootAlerts;

namespace {

constexpr const char* kStoreUrl = "https://store.example/app/tavrin-news";
// Shown at the seventh start. The text for the 23rd start differs only in its last sentence, so
// the table below can tell which of the two was chosen.
constexpr const char* kAccount7 =
    "Creating an account lets you use Tavrin News with multiple devices and restore your profile if you lose your "
    "device. We suggest it.";
constexpr const char* kAccount23 =
    "Creating an account lets you use Tavrin News with multiple devices and restore your profile if you lose your "
    "device. It's strongly encouraged!";
constexpr const char* kExplore =
    "Would you like to explore more topics? Following topics improves Tavrin News' recommendations.";

class Prompts : public test::UtilsFixture {
protected:
    void SetUp() override {
        UtilsFixture::SetUp();
        settings::setOverride(settings::kReportSalt, "pepper-and-salt-18");
        // Also called before each row of the rule table, so it has to undo whatever an earlier row
        // changed, including alerts still open.
        baseline();
    }
    // No prompt applies; the native layer with all capabilities and no alerts.
    void baseline() {
        while (const auto* a = native.alerts().current()) native.alerts().cancel(a->id);
        native.capabilities() = tav::native::Capabilities{};
        G.USER_NAME.clear();
        // A fresh, empty stack, so that a later look at it shows only what the test itself caused
        // to be pushed.
        G.SCREEN_STACK = Stack::Create();
        G.ASK_TO_RATE_ALREADY = "no";
        // The rating prompt is off on two grounds here, this flag and the missing address.
        // enableRating() has to lift both.
        G.ASK_TO_RATE_ON_BOOT = "no";
        G.ASK_TO_RATE_URL = "none";
        G.FACEBOOK_USER_ID = "none";
        G.FACEBOOK_LOGGED_IN = "not logged in";
        G.USER_LOGGED_IN = "guest";
        // Together with the topics below, this leaves the explore prompt open at start 17, which
        // the rows with an empty setup rely on.
        G.EMBARK_SCENE13_SHOWN = "not shown";
        G.USER_PROFILE = {{"subjects", {"Science", "Space"}}};
    }
    // Leaves ASK_TO_RATE_ALREADY alone, so a question that was already answered stays answered.
    void enableRating() {
        G.ASK_TO_RATE_ON_BOOT = "ask to rate";
        G.ASK_TO_RATE_URL = kStoreUrl;
    }
    void registered() {
        G.USER_NAME = "0123456789abcdef0123456789abcdef";
        // "pending" is enough for the account prompt; the table shows that "user logged in" brings
        // it up as well.
        G.USER_LOGGED_IN = "pending";
    }
    const tav::native::AlertInfo* alert() const { return native.alerts().current(); }
    std::string title() const { return alert() ? alert()->title : "(none)"; }
    std::vector<std::string> openedUrls() const {
        std::vector<std::string> out;
        for (const auto& r : native.urls().log().calls("openURL")) out.push_back(r["url"]);
        return out;
    }
    // The go-to runs a "fromBottom" transition over about `ms`.
    void expectRisingTransition(const std::string& screen, double ms) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(screens->transitioning());
        auto* view = screens->getScreen(screen)->view();
        loop.advance(ms / 2);
        EXPECT_GT(view->y(), 0);
        // Looks 20 ms before the nominal end and again 50 ms after it. With 300 for `ms` the
        // checks fall at 150, 280 and 350 ms, so a transition that is clearly too short or too
        // long fails.
        loop.advance(ms / 2 - 20);
        EXPECT_TRUE(screens->transitioning());
        loop.advance(70);
        EXPECT_FALSE(screens->transitioning());
        EXPECT_EQ(screens->currentScreen(), screen);
    }
};

TEST_F(Prompts, FirstApplicableRuleAtEachStartCount) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        // A function and not a plain count, because the rows pass both text and numbers.
        std::function<void()> call;
        const char* title;  // "(none)" when nothing is shown
        // Empty when the row leaves the message unchecked.
        const char* message;
    };
    auto rating = [this] { enableRating(); };
    auto reg = [this] { registered(); };
    auto none = [] {};
    const char* q = "A quick question...";
    const char* acc = "Create an account?";
    const char* ex = "Explore more topics?";
    // Rating comes first and applies at 5 and at higher counts such as 140. The account prompt is
    // tied to exactly 7 and 23 and the explore prompt to 17, so 8 gives nothing. Text has to be a
    // number as a whole: "17.0" works as 17, while " 5", an empty text and "nan" bring up no
    // prompt.
    const Case cases[] = {
        {"rating at 5", rating, [] { checkForBootAlerts("5"); }, q, "What do you think of Tavrin News so far?"},
        {"rating at 4", rating, [] { checkForBootAlerts(4); }, "(none)", ""},
        {"rating long after", rating, [] { checkForBootAlerts("140"); }, q, ""},
        {"rating wins at 7", [this] { enableRating(); registered(); },
         [] { checkForBootAlerts(7); }, q, ""},
        {"rating wins at 17", rating, [] { checkForBootAlerts("17"); }, q, ""},
        {"rating answered", [this] { enableRating(); G.ASK_TO_RATE_ALREADY = "yes"; },
         [] { checkForBootAlerts(5); }, "(none)", ""},
        {"rating off", [this] { enableRating(); G.ASK_TO_RATE_ON_BOOT = "no"; },
         [] { checkForBootAlerts(5); }, "(none)", ""},
        {"no store page", [this] { enableRating(); G.ASK_TO_RATE_URL = "none"; },
         [] { checkForBootAlerts(5); }, "(none)", ""},
        {"no rating popup", [this] { enableRating(); native.capabilities().storeRatingPopup = false; },
         [] { checkForBootAlerts(5); }, "(none)", ""},
        {"guest at 7", none, [] { checkForBootAlerts("7"); }, "(none)", ""},
        {"registered at 7", reg, [] { checkForBootAlerts("7"); }, acc, kAccount7},
        {"logged in at 7", [this] { registered(); G.USER_LOGGED_IN = "user logged in"; },
         [] { checkForBootAlerts(7); }, acc, kAccount7},
        {"registered at 23", reg, [] { checkForBootAlerts(23); }, acc, kAccount23},
        {"registered at 8", reg, [] { checkForBootAlerts(8); }, "(none)", ""},
        {"facebook linked", [this] { registered(); G.FACEBOOK_LOGGED_IN = "logged in"; },
         [] { checkForBootAlerts(7); }, "(none)", ""},
        {"facebook id known", [this] { registered(); G.FACEBOOK_USER_ID = "10153"; },
         [] { checkForBootAlerts(23); }, "(none)", ""},
        {"explore at 17", none, [] { checkForBootAlerts("17"); }, ex, kExplore},
        {"explore as 17.0", none, [] { checkForBootAlerts("17.0"); }, ex, kExplore},
        {"chooser shown", [] { G.EMBARK_SCENE13_SHOWN = "shown"; }, [] { checkForBootAlerts(17); },
         "(none)", ""},
        {"not a number", rating, [] { checkForBootAlerts("five"); }, "(none)", ""},
        {"padded number", rating, [] { checkForBootAlerts(" 5"); }, "(none)", ""},
        {"empty text", rating, [] { checkForBootAlerts(""); }, "(none)", ""},
        {"nan", rating, [] { checkForBootAlerts("nan"); }, "(none)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cancels the alert of the row before, which would otherwise still be the current one.
        baseline();
        c.setup();
        c.call();
        EXPECT_EQ(title(), c.title);
        if (*c.message) {
            EXPECT_EQ(alert()->message, c.message);
        }
        // Where two rules apply, as at 7 for a registered user with rating enabled, the second
        // must not wait behind the first.
        EXPECT_LE(native.alerts().queued(), 1u);
    }
}

TEST_F(Prompts, ButtonsOfEachPrompt) {
    enableRating();
    checkForBootAlerts(5);
    EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"It's not that great...", "I like it!"}));
    // Closes the alert without choosing, so the next prompt becomes the current one.
    native.alerts().closeWithoutButton();
    // With rating still enabled it would win at 23 and at 17 and hide the other two prompts.
    G.ASK_TO_RATE_ON_BOOT = "no";
    registered();
    checkForBootAlerts(23);
    EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Create account", "Skip for now"}));
    native.alerts().closeWithoutButton();
    // The user is still registered here, which does not stand in the way of the explore prompt.
    checkForBootAlerts(17);
    EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Explore topics", "Skip for now"}));
}

TEST_F(Prompts, LikedItLeadsToTheStorePageOnceOnly) {
    enableRating();
    checkForBootAlerts("5");
    ASSERT_TRUE(native.alerts().answerLabel("I like it!"));
    // The answer is kept at once, in memory and as a preference, before the follow-up appears.
    // Ignoring the follow-up therefore does not bring the first question back.
    EXPECT_EQ(G.ASK_TO_RATE_ALREADY, "yes");
    EXPECT_EQ(getPreference("ask_to_rate_already"), "yes");
    // The follow-up comes 450 ms after the answer: nothing at 449, the alert one millisecond
    // later.
    loop.advance(449);
    EXPECT_FALSE(native.alerts().showing());
    loop.advance(1);
    ASSERT_EQ(title(), "That's great!");
    EXPECT_EQ(alert()->message, "Would you mind rating Tavrin News on the Play Store?");
    EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Sure!", "No thanks..."}));
    ASSERT_TRUE(native.alerts().answerLabel("Sure!"));
    EXPECT_EQ(openedUrls(), std::vector<std::string>{kStoreUrl});

    // Both the same count and a higher one stay silent now, since ASK_TO_RATE_ALREADY is "yes".
    checkForBootAlerts("5");
    checkForBootAlerts("6");
    EXPECT_FALSE(native.alerts().showing());
}

TEST_F(Prompts, LikedItElsewhereNamesTheAppStoreAndNoThanksOpensNothing) {
    // The device decides which store the follow-up names; the test above, without this call, gets
    // the Play Store.
    useDevice("iphone6");
    enableRating();
    checkForBootAlerts(9);
    ASSERT_TRUE(native.alerts().answer(2));
    loop.advance(450);
    ASSERT_EQ(title(), "That's great!");
    EXPECT_EQ(alert()->message, "Would you mind rating Tavrin News on the App Store?");
    ASSERT_TRUE(native.alerts().answerLabel("No thanks..."));
    loop.advance(1000);
    EXPECT_TRUE(openedUrls().empty());
    EXPECT_FALSE(native.alerts().showing());
}

TEST_F(Prompts, NotGreatOffersTheProblemReport) {
    enableRating();
    checkForBootAlerts(5);
    ASSERT_TRUE(native.alerts().answerLabel("It's not that great..."));
    // A negative answer also settles the rating question for good, just as a positive one does.
    EXPECT_EQ(getPreference("ask_to_rate_already"), "yes");
    loop.advance(450);
    ASSERT_EQ(title(), "Sorry to hear that!");
    EXPECT_EQ(alert()->message, "Would you like to send us feedback about how we can improve Tavrin News?");
    EXPECT_EQ(alert()->buttons, (std::vector<std::string>{"Sure!", "No thanks..."}));
    ASSERT_TRUE(native.alerts().answerLabel("Sure!"));
    auto urls = openedUrls();
    ASSERT_EQ(urls.size(), 1u);
    // Compared with the address the helper builds for scene1, the screen the user is on, so this
    // test does not depend on how that address is composed.
    EXPECT_EQ(urls[0], tavrinutils::reportProblemAddress("scene1", std::nullopt));
}

TEST_F(Prompts, NotGreatThenNoThanksReportsNothing) {
    useDevice("iphone5");
    enableRating();
    checkForBootAlerts(5);
    native.alerts().answer(1);
    loop.advance(450);
    native.alerts().answerLabel("No thanks...");
    loop.advance(1000);
    // Both ways out are checked, a request for a screen and an opened address.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(openedUrls().empty());
}

TEST_F(Prompts, ClosingTheRatingQuestionWithoutAnAnswerAsksAgainLater) {
    enableRating();
    checkForBootAlerts(5);
    ASSERT_TRUE(native.alerts().closeWithoutButton());
    loop.advance(1000);
    EXPECT_FALSE(native.alerts().showing());
    // Closing is not an answer: the flag keeps its value and no preference is written, so the
    // question returns at the next start, here 6.
    EXPECT_EQ(G.ASK_TO_RATE_ALREADY, "no");
    EXPECT_FALSE(getPreference("ask_to_rate_already"));
    checkForBootAlerts(6);
    EXPECT_EQ(title(), "A quick question...");
}

TEST_F(Prompts, CreateAccountPushesTheScreenAndOpensTheSavingScreen) {
    registered();
    checkForBootAlerts(7);
    ASSERT_TRUE(native.alerts().answerLabel("Create account"));
    // The screen being left is pushed before the new one opens, so the stack remembers scene1.
    EXPECT_EQ(G.SCREEN_STACK->list(), std::vector<std::string>{"scene1"});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "scene24-facebook-save");
    EXPECT_EQ(opened[0].params, nlohmann::json::object());
    expectRisingTransition("scene24-facebook-save", G.SCROLL_SPEED);
}

TEST_F(Prompts, SkipForNowDoesNothing) {
    registered();
    checkForBootAlerts(23);
    ASSERT_TRUE(native.alerts().answerLabel("Skip for now"));
    checkForBootAlerts(17);
    ASSERT_TRUE(native.alerts().answerLabel("Skip for now"));
    loop.advance(1000);
    EXPECT_TRUE(opened.empty());
    // Neither prompt may touch the stack when it is skipped.
    EXPECT_EQ(G.SCREEN_STACK->getn(), 0u);
    EXPECT_EQ(screens->currentScreen(), "scene1");
}

TEST_F(Prompts, ExploreOpensTheChooserOnTheFirstTopicWithoutPushing) {
    checkForBootAlerts(17);
    ASSERT_TRUE(native.alerts().answerLabel("Explore topics"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].screen, "scene13-physics-subject-selection");
    // The chooser starts on the first followed topic, "Science" of "Science" and "Space". The
    // screen to return to travels as a parameter, which is why the stack stays empty.
    EXPECT_EQ(opened[0].params, (nlohmann::json{{"sceneSendIndex", "Science"}, {"scenePrevious", "scene1"}}));
    EXPECT_EQ(G.SCREEN_STACK->getn(), 0u);
    // This transition takes SCENE_SWITCH_SPEED, while the account screen uses SCROLL_SPEED.
    expectRisingTransition("scene13-physics-subject-selection", G.SCENE_SWITCH_SPEED);
}

TEST_F(Prompts, ExploreWithoutFollowedTopicsStaysPut) {
    // Three ways of having no first topic: an empty list, no profile at all, and a string where
    // the list should be.
    for (const nlohmann::json& profile : {nlohmann::json{{"subjects", nlohmann::json::array()}}, nlohmann::json(),
                                          nlohmann::json{{"subjects", "Science"}}}) {
        G.USER_PROFILE = profile;
        checkForBootAlerts(17);
        // The prompt itself still appears without topics; only the answer has no effect.
        ASSERT_TRUE(native.alerts().answerLabel("Explore topics"));
        loop.advance(1000);
        EXPECT_TRUE(opened.empty()) << profile.dump();
        EXPECT_EQ(screens->currentScreen(), "scene1");
    }
}

TEST_F(Prompts, MissingScreensAreAskedForByName) {
    // A fresh manager with no screens: the requests are still made by name.
    tav::screens::ScreenManager bare(*stage, loop, tweens, &input);
    // The calls below go through the current manager, so the empty one takes that place for this
    // test.
    tav::screens::ScreenManager::setCurrent(&bare);
    ::testing::internal::CaptureStderr();
    registered();
    checkForBootAlerts(7);
    native.alerts().answerLabel("Create account");
    checkForBootAlerts(17);
    native.alerts().answerLabel("Explore topics");
    ::testing::internal::GetCapturedStderr();
    // Each name is recorded in the order it was asked for, although neither screen exists in this
    // manager.
    EXPECT_EQ(bare.missingRequests(),
              (std::vector<std::string>{"scene24-facebook-save", "scene13-physics-subject-selection"}));
    // Put back while `bare` still exists, since it is destroyed at the end of this scope and the
    // current pointer would be left dangling.
    tav::screens::ScreenManager::setCurrent(screens);
}

} // namespace
