// tavrin-news headless against the sample backend with a stored account on
// an Android phone: a tap on Home's first card opens the story in the
// article view, which pages twice and closes with the back key; the card
// has the tapped look on the way back.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace sfs = std::filesystem;
using Json = nlohmann::json;
using namespace tavrin::e2e;

// Preferences are seeded under "data", the same directory name the test later hands to runApp, so
// the app starts on them; p() puts absolute paths into the script and json() reads the resulting
// dumps back.
class HomeCardRun : public HeadlessAppRun {
protected:
    HomeCardRun() : HeadlessAppRun("tavrin-card-e2e") {}
    // Call it before runApp. The folder is created first because an ofstream does not make missing
    // directories; storing a key again replaces its file.
    void storePref(const std::string& key, const std::string& value) {
        sfs::create_directories(dir / "data" / "documents");
        std::ofstream(dir / "data" / "documents" / (key + ".pref")) << value << "\n";
    }
    std::string p(const std::string& name) const { return (dir / name).string(); }
    // Malformed text yields a discarded value instead of a parse exception, but value() on that
    // still throws.
    Json json(const std::string& name) const { return Json::parse(slurp(dir / name), nullptr, false); }
};

TEST_F(HomeCardRun, ACardOpensItsStoryWhichPagesAndClosesBackToHome) {
    // Together these three start the app on Home; a fresh data directory asks for onboarding
    // instead.
    storePref("user_name", "0123456789abcdef0123456789abcdef");
    storePref("user_logged_in", "user logged in");
    storePref("embark_process_complete", "complete");
    // The article is dumped while the tip is still up, then "alert 1" answers it before the first
    // swipe. The waits add up to 11400 ms.
    const std::string script = "wait 5500\nscreenshot " + p("home.png") + "\ntap 180 330\nwait 1200\ndump " +
                               p("article.json") + "\nscreenshot " + p("article-tip.png") + "\nalert 1\nwait 800\n" +
                               "screenshot " + p("article-1.png") + "\nswipe left\nwait 1200\nscreenshot " +
                               p("article-2.png") + "\nswipe left\nwait 1200\ndump " + p("paged.json") +
                               "\nscreenshot " + p("article-3.png") + "\nkey back\nwait 1500\ndump " + p("back.json") +
                               "\nscreenshot " + p("back.png") + "\nquit\n";
    auto r = runApp("data", script, "android-phone");
    ASSERT_EQ(r.status, 0) << r.output;

    Json article = json("article.json");
    EXPECT_EQ(article.value("screen", ""), "scene2");
    // Stops here when there is no tip, since value() below throws on anything but an object.
    ASSERT_TRUE(article["alert"].is_object()) << "the first-run tip";
    EXPECT_EQ(article["alert"].value("title", ""), "A quick tip...");
    // Still scene2 after two swipes: they page inside the article, and only the back key leaves
    // it.
    EXPECT_EQ(json("paged.json").value("screen", ""), "scene2");
    EXPECT_EQ(json("back.json").value("screen", ""), "scene1");
    EXPECT_FALSE(requests("/timeline/add").empty()) << "the opened stories were logged as read";
    for (const char* shot : {"home.png", "article-1.png", "article-2.png", "article-3.png", "back.png"})
        EXPECT_GT(pngSize(dir / shot).first, 0) << shot;
    // Kept for a look.
    const sfs::path out = sfs::path(TAVRIN_TEST_OUTPUT_DIR);
    sfs::create_directories(out);
    // Overwriting lets a repeated run replace earlier pictures, where copy_file would otherwise
    // throw; home.png becomes e2e-card-home.png.
    for (const char* shot : {"home.png", "article-tip.png", "article-1.png", "article-2.png", "article-3.png", "back.png"})
        sfs::copy_file(dir / shot, out / (std::string("e2e-card-") + shot), sfs::copy_options::overwrite_existing);
}

} // namespace
