/*
 * Turns a tab's stories into the ordered template records that its list shows. buildCardList is
 * the general entry: it passes tab 1 in the "smart" class on to buildHomeSummary, and otherwise
 * filters the stories and makes their cards one by one. Both builders skip a story for which
 * representativeArticle finds nothing, fill the rest through the same helpers, and let
 * insertTipCard put a tip in front. Calls to expandSection affect a summary only when made before
 * it is built, because the expanded set is read from shared state during the build. A finished
 * summary leaves its stories in homeDisplayList.
 */
#include "screens/home/HomeSummary.h"

#include "cards/NewsBoxTemplates.h"
#include "core/Globals.h"
#include "core/MessageBar.h"
#include "core/Preferences.h"
#include "core/StoredWords.h"
#include "core/TextHelpers.h"

#include "platform/text/Number.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tavrin::home {

namespace {

// Highest tab number. Tabs count from 1, so range checks here run from 1 to 5 and a per-tab array
// needs kTabs + 1 slots, with slot 0 left unused.
constexpr int kTabs = 5;

// The data that outlives a call. There is one instance, created on first use by state(), and it
// has no lock, so callers on several threads would have to coordinate themselves.
struct State {
    Json displayList = Json::array();
    std::array<std::set<int>, kTabs + 1> expanded;  // 1..5
};
State& state() {
    static State s;
    return s;
}

// The raw value of a field, or nothing.
const Json* member(const Json& record, const char* key) {
    // A record that is not an object counts as having no fields, so callers can pass list entries
    // unchecked. The returned pointer leads into the record itself and is valid only as long as
    // that record is neither changed nor destroyed.
    if (!record.is_object()) return nullptr;
    auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

bool isText(const Json& record, const char* key) {
    const Json* v = member(record, key);
    return v && v->is_string();
}

// `over` is the longest length left alone and `keep` is what survives a cut. With 30 and 27, a
// 30-byte text stays whole, while a 31-byte one becomes at most 27 bytes plus three dots, so the
// result never exceeds 30.
std::string cutWithDots(const std::string& text, std::size_t over, std::size_t keep) {
    return text.size() > over ? cutBytes(text, keep) + "..." : text;
}

// A section header's label: "Hot News" for the Hot News key, else the key
// or its first 27 bytes and "..." past 30.
std::string headerLabel(const std::string& key) {
    return key == "TOP_NEWS" ? "Hot News" : cutWithDots(key, 30, 27);
}

// The target carries the full key and only truncatedTarget is shortened, so the section can still
// be identified when its label is cut. For TOP_NEWS both hold the display name, and the three-dot
// menu is switched off.
BoxTemplateRef sectionHeader(const std::string& key) {
    auto h = newsbox::getTemplates("special", "topic");
    const bool hot = key == "TOP_NEWS";
    h->set(bt::target, hot ? std::string("Hot News") : key);
    h->set(bt::truncatedTarget, headerLabel(key));
    if (hot) h->set(bt::useThreeDotMenu, false);
    return h;
}

// Fills an otherwise empty place in a line. A missing height or place leaves the template's own
// value, so a height read from another template can be passed on even when that one has none.
BoxTemplateRef placeholder(std::optional<double> rowHeight, std::optional<int> place = std::nullopt) {
    auto p = newsbox::getTemplates("special", "placeholder");
    if (rowHeight) p->set(bt::rowHeight, *rowHeight);
    if (place) p->set(bt::positionOnScreen, static_cast<double>(*place));
    return p;
}

// True when the story's photo can be shown: an address and both sides of at
// least 100.
bool hasPhoto(const Json& story) {
    auto url = textField(story, "image_url");
    auto w = numberField(story, "image_width"), h = numberField(story, "image_height");
    return url && !url->empty() && w && h && *w >= 100 && *h >= 100;
}

// A photo big enough for the big card: both sides above 100.
bool hasBigPhoto(const Json& story) {
    // Stricter than hasPhoto by one step: a 100 by 100 photo passes there and fails here. Whatever
    // passes here also passes hasPhoto, so a big card is never built with the no-image variant.
    auto url = textField(story, "image_url");
    auto w = numberField(story, "image_width"), h = numberField(story, "image_height");
    return url && !url->empty() && w && h && *w > 100 && *h > 100;
}

// The fields every card takes from its story.
void fillCommon(BoxTemplate& t, const Json& story, const RepresentativeArticle& rep, const CardContext& context) {
    const std::string id = textField(story, "id").value_or("");
    t.set(bt::title, globalTextLint(textField(story, "title"), rep.title));
    t.set(bt::id, id);
    // Optional fields are set only when the story has them; otherwise the template keeps its own
    // value.
    if (auto v = numberField(story, "createtime")) t.set(bt::createtime, *v);
    if (auto v = numberField(story, "image_width")) t.set(bt::image_width, *v);
    if (auto v = numberField(story, "image_height")) t.set(bt::image_height, *v);
    if (auto url = textField(story, "image_url")) t.set(bt::image_url, *url);
    if (auto v = numberField(story, "image_bytes")) t.set(bt::image_bytes, *v);
    if (auto c = textField(story, "image_main_color")) t.set(bt::image_main_color, *c);
    if (auto s = textField(story, "summary")) t.set(bt::summary, *s);
    // The representative article's site as it came.
    t.set(bt::site, textField(rep.article, "site").value_or(rep.site));
    // Copied as raw JSON, so the value keeps whatever type it arrived with.
    if (const Json* key = member(story, "chosen_for_topic")) t.json()["chosen_for_topic"] = *key;
    if (context.tapped && context.tapped->count(id)) t.set(bt::markedAsTapped, true);
}

// A story without a usable photo: the text-only variant where the template
// has one, else no photo; the text-only summary flag where allowed (the
// renderer draws nothing for it: the record only carries it).
void applyNoImage(BoxTemplate& t) {
    if (t.is(bt::enableTextOnlyPlaceholder)) t.set(bt::useTextOnlyPlaceholder, true);
    else t.set(bt::useImage, false);
    if (t.is(bt::enableTextOnlySummary)) t.set(bt::useTextOnlySummary, true);
}

// Last check on the photo, run after the card is filled. applyNoImage leaves useImage alone when
// it picks the text-only placeholder, and this switches it off for that case too.
void keepPhotoOnlyWhenUsable(BoxTemplate& t, const Json& story) {
    if (t.is(bt::useImage) && !hasPhoto(story)) t.set(bt::useImage, false);
}

// The context's tab wins and is taken unchecked. The global is used only as a fallback, and a
// value outside 1 to 5 then counts as tab 1.
int activeTabOf(const CardContext& context) {
    if (context.activeTab) return *context.activeTab;
    const int t = static_cast<int>(G.ACTIVE_TAB);
    return t >= 1 && t <= kTabs ? t : 1;
}

// A counter that doesn't parse as a number counts as not above one, which holds back the tips that
// need a later start.
bool bootCountAboveOne() {
    auto n = tav::text::parseNumber(G.BOOT_COUNTER);
    return n && *n > 1;
}

// Tab 2: a rank of at least the relevance setting.
bool keptByRelevance(const Json& story) {
    // A missing or non-numeric rank drops the story; a rank equal to the setting keeps it.
    const Json* rank = member(story, "rank");
    return rank && rank->is_number() && rank->get<double>() >= G.MAGIC_SLIDER_SETTING;
}

// Tab 3: the kinds the Hot News setting keeps.
bool keptByHotNewsKind(const Json& story) {
    // A story without a numeric kind is dropped under every setting. "Hottest News" needs kind 3
    // and a trending_rank strictly above 4, so exactly 4 fails. A setting that matches none of the
    // three names keeps kinds 1, 2 and 3.
    const Json* trending = member(story, "trending");
    if (!trending || !trending->is_number()) return false;
    const double k = trending->get<double>();
    const std::string& pref = G.PULL_DOWN_HOT_NEWS_PREF;
    if (pref == "Top News Only") return k == 1 || k == 3;
    if (pref == "Trending News Only") return k == 2;
    if (pref == "Hottest News") {
        const Json* rank = member(story, "trending_rank");
        return k == 3 && rank && rank->is_number() && rank->get<double>() > 4;
    }
    return k == 1 || k == 2 || k == 3;
}

// The stories a tab draws, in order (tab 1 joined).
Json filtered(const Json& list, int tab) {
    // Builds a new array, so the caller's list stays as it was. For tab 1 one level of nesting is
    // opened: [[a, b], c] becomes [a, b, c] when c is an object, and entries that are neither
    // array nor object are left out. Tabs 4 and 5 pass through unfiltered.
    Json out = Json::array();
    for (const auto& item : list) {
        if (tab == 1) {
            if (item.is_array())
                for (const auto& story : item) out.push_back(story);
            else if (item.is_object()) out.push_back(item);
            continue;
        }
        if (tab == 2 && !keptByRelevance(item)) continue;
        if (tab == 3 && !keptByHotNewsKind(item)) continue;
        out.push_back(item);
    }
    return out;
}

std::string emptyFeedText(int tab) {
    return tab == 2 && isPending() ? "No Recommended news available yet" : "Empty news feed";
}

// Rounds for display, and the banner compares this text rather than the number: 1.04 and 0.96 both
// give "1.0".
std::string oneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

} // namespace

// --- state -----------------------------------------------------------------------

const Json& homeDisplayList() { return state().displayList; }

// Hands out a reference to the live set, so later expand and clear calls show through it. A tab
// out of range gets a shared empty set instead of an invalid index.
const std::set<int>& expandedSections(int tab) {
    static const std::set<int> none;
    return tab >= 1 && tab <= kTabs ? state().expanded[tab] : none;
}

// Out-of-range tabs and section numbers below 1 are ignored, and expanding a section twice has no
// further effect.
void expandSection(int tab, int section) {
    if (tab >= 1 && tab <= kTabs && section >= 1) state().expanded[tab].insert(section);
}

void clearExpandedSections(int tab) {
    if (tab >= 1 && tab <= kTabs) state().expanded[tab].clear();
}

void resetHomeSummaryState() { state() = State{}; }

// --- representative article ------------------------------------------------------

std::optional<RepresentativeArticle> representativeArticle(const Json& cluster) {
    const Json* nb = member(cluster, "nbArticles");
    const Json* articles = member(cluster, "articles");
    // Past this check there is at least one entry, so index 0 is valid whichever way the pick
    // goes.
    if (!nb || !nb->is_number() || !articles || !articles->is_array() || articles->empty()) return std::nullopt;
    const double n = nb->get<double>();
    std::size_t pick = 0;
    if (n > 1) {
        const auto storyTitle = textField(cluster, "title"), storySite = textField(cluster, "site");
        // The count is capped before the cast because converting a double too large for the
        // integer type is undefined. The list size then bounds the search: a count of 5 with 3
        // entries looks at 3.
        const std::size_t limit = std::min(articles->size(), static_cast<std::size_t>(std::min(n, 1e9)));
        for (std::size_t i = 0; i < limit; ++i) {
            const auto t = textField((*articles)[i], "title"), s = textField((*articles)[i], "site");
            // Compares the raw texts, before globalTextLint touches them. If the story or the
            // entry lacks a title or site there is no match, and the pick stays at the first
            // entry.
            if (t && s && storyTitle && storySite && *t == *storyTitle && *s == *storySite) {
                pick = i;
                break;
            }
        }
    }
    const Json& article = (*articles)[pick];
    // The picked entry may still be something other than an object. The whole story then counts as
    // having no article; no other entry is tried.
    if (!article.is_object()) return std::nullopt;
    RepresentativeArticle r;
    r.index = pick;
    r.article = article;
    r.title = globalTextLint(textField(article, "title"), "Article");
    r.site = globalTextLint(textField(article, "site"), "Source unavailable");
    r.url = textField(article, "url");
    return r;
}

// --- tips ---------------------------------------------------------------------------

TipResult insertTipCard(BoxTemplateList templates, int tab, const std::string& mode) {
    // One candidate card with its conditions. The flags full, bootAboveOne and loggedIn are
    // requirements: false means the condition isn't tested, not that it must be absent.
    struct Row {
        int tab;
        bool intro;
        const char* icon;
        const char* text;
        std::string* global;      // the state tested ("no" / "not displayed")
        const char* preference;   // tips: where "displayed alert" goes
        bool full, bootAboveOne, loggedIn;
        std::optional<double> position;
        bool (*extra)();
    };
    const bool full = mode == "full";
    const bool boot = bootCountAboveOne();
    const bool loggedIn = !G.USER_NAME.empty() && isUserLoggedIn();
    // A Row stores only a character pointer, so this joined text must live at least as long as the
    // table that points to it.
    static const std::string dislike =
        std::string("Tip: Dislike items by choosing ") + "\"Not interested\"" + " in the three-dot menu.";
    // Order is priority: the first row that passes its tests is used and the rest wait for a later
    // call. On tab 1 the swipe tip therefore comes before the layout tip, and once its state reads
    // "displayed alert" the next call can move on to the layout tip.
    const Row rows[] = {
        {1, true, "home", "Your Home screen shows a summary of your news at a glance.", &G.TAB_DISPLAYED[1], nullptr,
         false, false, false, std::nullopt, nullptr},
        {1, false, "home", "You can swipe left or right to switch between tabs.", &G.SCENE1_LEFT_RIGHT_SWIPED,
         "scene1_left_right_swiped", false, true, false, std::nullopt, nullptr},
        {1, false, "home", "Tip: You can change layouts by tapping the grid icon at the top right.",
         &G.SCENE1_LAYOUT_MODE_CHANGED, "scene1_layout_mode_changed", false, true, false, std::nullopt, nullptr},
        {1, false, "home", "Tip: You can add topics by tapping the search icon at the top right.",
         &G.SCENE1_SEARCH_ICON_TAPPED, "scene1_search_icon_tapped", false, true, false, std::nullopt, nullptr},
        {1, false, "home", "Tip: View bookmarks and history by tapping the top left menu icon.",
         &G.SCENE1_LEFT_MENU_SHOWN, "scene1_left_menu_shown", false, true, false, std::nullopt, nullptr},
        {2, true, "target-white", "Recommended news is suggested based on your individual interests.",
         &G.TAB_DISPLAYED[2], nullptr, true, false, false, std::nullopt, nullptr},
        {2, false, "target-white", dislike.c_str(), &G.DISLIKE_ACTION_HAPPENED, "dislike_action_happened", true, true,
         true, std::nullopt, nullptr},
        {2, false, "target-white", "Tip: Adjust relevance by tapping the down arrow next to Recommended.",
         &G.RECOMMENDED_MENU_ACTION_HAPPENED, "recommended_menu_action_happened", true, true, true, std::nullopt,
         nullptr},
        {3, true, "fire-white", "Hot News shows top and trending stories \xE2\x80\x94 what's being talked about today.",
         &G.TAB_DISPLAYED[3], nullptr, true, false, false, 0.0, nullptr},
        {4, true, "local-white", "Local News shows what's happening near you.", &G.TAB_DISPLAYED[4], nullptr, true,
         false, false, std::nullopt, nullptr},
        {5, true, "topic", "These are topics you're following.", &G.TAB_DISPLAYED[5], nullptr, true, false, false,
         std::nullopt, nullptr},
        {5, false, "topic", "Tip: View a single topic by tapping the arrow next to All Topics.",
         &G.TOPIC_FILTER_ACTION_HAPPENED, "topic_filter_action_happened", true, true, false, std::nullopt,
         [] { return G.NEWS_VIEW_LAST_TOPIC == "All Topics"; }},
    };
    for (const Row& row : rows) {
        if (row.tab != tab) continue;
        // Intro rows wait for "not displayed" and tips for "no". Any other value, including the
        // "displayed alert" written below, rules the row out.
        if (*row.global != (row.intro ? "not displayed" : "no")) continue;
        if ((row.full && !full) || (row.bootAboveOne && !boot) || (row.loggedIn && !loggedIn)) continue;
        if (row.extra && !row.extra()) continue;
        auto t = newsbox::getTemplates("overlay", row.intro ? "intro" : "instruction");
        t->set(bt::theme, row.intro ? "dark" : "instruction");
        t->set(bt::icon, row.icon);
        t->set(bt::overlayText, row.text);
        t->set(bt::offset, 1);
        if (row.position) t->set(bt::positionOnScreen, *row.position);
        // Intro rows have a null preference name, so the save must stay inside this branch. The
        // global is set first because the saved value is read from it.
        if (!row.intro) {
            *row.global = "displayed alert";
            savePreference(row.preference, *row.global);
        }
        templates.insert(templates.begin(), std::move(t));
        return {std::move(templates), true};
    }
    return {std::move(templates), false};
}

// --- flat lists ------------------------------------------------------------------------

std::optional<CardList> buildCardList(const Json& list, int tab, bool fadeIn, const std::optional<std::string>& cls,
                                      const std::optional<std::string>& subclass, int perLine,
                                      const std::string& mode, const std::string& /*reason*/,
                                      std::optional<int> expandGroup, const CardContext& context) {
    // Only tab 1 has a summary; another tab in the "smart" class goes on as a flat list.
    if (cls == "smart" && tab == 1) return buildHomeSummary(list, tab, fadeIn, expandGroup, context);
    const bool showing = activeTabOf(context) == tab;
    const Json stories = list.is_array() ? filtered(list, tab) : Json::array();
    // The message appears only for the tab on screen. A background tab whose list is an array but
    // has no stories goes on and can still return a tip or tail card, while a list that is not an
    // array returns nothing for either.
    if (stories.empty() && (showing || !list.is_array())) {
        if (showing) displaySnackboxAlert("", nullptr, emptyFeedText(tab), 2.5);
        return std::nullopt;
    }
    // The place counter below takes a remainder by perLine, so zero would be a division by zero.
    if (perLine < 1) perLine = 1;
    const bool cardClass = cls == "card";
    const bool magazine = cls == "grid" && subclass == "big";
    const std::string layout = tab >= 1 && tab <= kTabs ? G.NEWS_VIEW_TEMPLATE[tab] : "";

    CardList out;
    out.grey = newsbox::getBackgroundColor(cls);
    auto& rows = out.templates;

    auto tip = insertTipCard({}, tab, mode);
    rows = std::move(tip.templates);
    // The tip takes the first place of its line, and placeholders of the class's row height take
    // the others, so the first story starts a new line. With 3 per line, places 2 and 3 are
    // filled.
    if (tip.inserted && perLine > 1) {
        const auto cardHeight = newsbox::getTemplates(cls, subclass)->get(bt::rowHeight);
        for (int p = 2; p <= perLine; ++p) rows.push_back(placeholder(cardHeight, p));
    }

    // Zero means the next card starts a line. Only the card class advances it, so other classes
    // never need padding before a header.
    int place = 0;  // cards in the line being filled
    std::optional<double> lineHeight;
    std::optional<std::string> lastKey;
    bool first = true;
    for (const auto& story : stories) {
        // Only the first filtered story can become the big card. If it is skipped for lack of an
        // article, no later story takes over.
        const bool isFirst = first;
        first = false;
        if (tab == 1) {
            const Json* key = member(story, "chosen_for_topic");
            // A header is due when the key differs from the previous one; a story without a key
            // stays under the current header. The unfinished line must be padded first: with 3 per
            // line and one card placed, placeholders go to 2 and 3, using the height of the last
            // card.
            if (key && key->is_string() && (!lastKey || *lastKey != key->get<std::string>())) {
                if (lastKey && place > 0 && place < perLine)
                    for (int p = place + 1; p <= perLine; ++p) rows.push_back(placeholder(lineHeight, p));
                lastKey = key->get<std::string>();
                auto header = sectionHeader(*lastKey);
                const auto headerHeight = header->get(bt::rowHeight);
                rows.push_back(std::move(header));
                // The header takes a line of its own, so its remaining places are filled as well
                // and the count restarts.
                for (int p = 2; p <= perLine; ++p) rows.push_back(placeholder(headerHeight, p));
                place = 0;
            }
        }
        auto rep = representativeArticle(story);
        if (!rep) continue;
        const bool noImage = !hasPhoto(story);
        // Appended pages, which come with mode "partial", never get a big card. A story without
        // image_is_logo passes the logo test, since an empty optional is not equal to 1.
        const bool big = isFirst && cls == "grid" && subclass != "compact grid" && mode == "full" &&
                         numberField(story, "image_is_logo") != 1.0 && hasBigPhoto(story) && layout != "textonly";
        auto t = newsbox::getTemplates(cls, big ? std::optional<std::string>("big") : subclass, noImage);
        if (noImage) applyNoImage(*t);
        fillCommon(*t, story, *rep, context);
        t->set(bt::useHorizLine, false);
        const Json* subjects = member(story, "subjects");
        const bool hasSubjects = subjects && subjects->is_array() && !subjects->empty();
        if (subclass == "compact grid" && !big) {
            t->set(bt::useTopic, false);
            t->set(bt::useNewsSource, true);
            // Only the site name is cut; the count is added afterwards and always stays readable.
            // A 19-byte site keeps at most 16 bytes plus dots, and three subjects add " + 2 more".
            std::string source = cutWithDots(t->get(bt::site).value_or(""), 18, 16);
            if (hasSubjects) source += " + " + std::to_string(subjects->size() - 1) + " more";
            t->set(bt::newsSource, source);
            if (auto size = t->get(bt::timeFontSize)) t->set(bt::timeFontSize, *size - 1);
        } else if (hasSubjects && (*subjects)[0].is_string()) {
            t->set(bt::useTopic, true);
            t->set(bt::topic, (*subjects)[0].get<std::string>());
        }
        if (cardClass) {
            // With 3 per line the places run 1, 2, 3 and the counter then drops to 0. The height
            // is remembered for the padding before the next header.
            place = place % perLine + 1;
            t->set(bt::positionOnScreen, static_cast<double>(place));
            lineHeight = t->get(bt::rowHeight);
            if (place == perLine) place = 0;
        }
        keepPhotoOnlyWhenUsable(*t, story);
        if (fadeIn) t->set(bt::fadeIn, true);
        rows.push_back(std::move(t));
        if (magazine) rows.push_back(newsbox::getTemplates("special", "divider"));
    }
    if (tab == 1 && !G.DEVICE_IS_TABLET && !cardClass) rows.push_back(newsbox::getTemplates("special", "bottom trophy"));
    return out;
}

// --- Home summary ------------------------------------------------------------------------

std::optional<CardList> buildHomeSummary(const Json& sections, int tab, bool fadeIn, std::optional<int> expandGroup,
                                         const CardContext& context) {
    // Leaving here keeps the previous Home display list in place, since that is replaced only
    // after the cards are built.
    if (!sections.is_array() || sections.empty()) return std::nullopt;

    // Sections by their place in the reply, with the stories that can have
    // a card (the others are neither counted nor drawn).
    struct Section {
        // Place in the reply, from 1. It is fixed before the first section may be removed, so the
        // second section stays number 2 and still matches the numbers kept by expandSection.
        int number;
        std::string key;
        bool keyed = false;  // the first story names its section
        std::vector<std::pair<const Json*, RepresentativeArticle>> stories;
        std::size_t received = 0;
    };
    std::vector<Section> visit;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        Section s;
        s.number = static_cast<int>(i) + 1;
        const Json& raw = sections[i];
        // An entry that is not an array still becomes a section, only without stories, so the
        // numbers of those after it don't shift.
        if (raw.is_array()) {
            // The key comes from the first entry received, even if that one gets no card. The
            // header further down reads its key from the first story that does.
            if (!raw.empty() && isText(raw[0], "chosen_for_topic")) {
                s.keyed = true;
                s.key = raw[0]["chosen_for_topic"].get<std::string>();
            }
            // The sections keep pointers to the stories in `sections`, so that list must not
            // change while the summary is being built.
            for (const auto& story : raw)
                if (auto rep = representativeArticle(story)) s.stories.emplace_back(&story, std::move(*rep));
        }
        visit.push_back(std::move(s));
    }
    // Needs at least two sections, so removing the first never empties the summary.
    if (G.HOT_NEWS_ENABLED == "disabled" && sections.size() >= 2 && visit.front().key == "TOP_NEWS")
        visit.erase(visit.begin());

    // Budget: M minutes of reading, titles capped.
    const double minutes = G.SUMMARY_MINUTE_PREF == "2" ? 2 : G.SUMMARY_MINUTE_PREF == "3" ? 3 : 1;
    // Works out to 105.3 words for 1 minute, 210.6 for 2 and 315.9 for 3. Any preference other
    // than "2" or "3" means 1.
    const double budget = 200 * minutes - 94.7 * minutes;
    const double cap = isIos() ? 12 : 10.5;
    double words = 0;
    std::size_t target = 0;
    // Finds how many cards to aim for by adding up the first three titles of each section. The
    // title that passes the budget is still counted: at 105.3 words and titles all at the 10.5
    // cap, ten make 105 and the eleventh passes, so the target is 11. With the cap at 12 it is 9.
    // A story without a title adds no words but still counts as a card.
    for (const auto& s : visit) {
        bool over = false;
        for (std::size_t k = 0; k < s.stories.size() && k < 3; ++k) {
            ++target;
            words += std::min(cap, static_cast<double>(tavrinutils::wordCount(textField(*s.stories[k].first, "title"))
                                                           .value_or(0)));
            if (words > budget) {
                over = true;
                break;
            }
        }
        if (over) break;
    }

    CardList out;
    out.grey = newsbox::getBackgroundColor("smart");
    auto& rows = out.templates;
    Json display = Json::array();
    bool bigDrawn = false;
    std::size_t drawn = 0;
    bool reached = false;
    const auto& expanded = expandedSections(tab);
    for (const auto& s : visit) {
        if (reached) break;
        const bool isExpanded = expanded.count(s.number) > 0;
        const std::size_t shown = isExpanded ? s.stories.size() : std::min<std::size_t>(3, s.stories.size());
        // Raises the target by the extra cards, so that expanding a section doesn't push later
        // ones out. A section of 7 adds 4, turning 11 into 15.
        if (isExpanded && s.stories.size() > 3) target += s.stories.size() - 3;
        std::size_t sectionCards = 0;
        for (std::size_t k = 0; k < shown; ++k) {
            const Json& story = *s.stories[k].first;
            const auto& rep = s.stories[k].second;
            // The header is added together with the section's first card, so a section without
            // stories gets none. Its id is the section number as text.
            if (k == 0 && isText(story, "chosen_for_topic")) {
                auto header = sectionHeader(story["chosen_for_topic"].get<std::string>());
                header->set(bt::id, std::to_string(s.number));
                rows.push_back(std::move(header));
            }
            // Stored next to each card, so the nth entry belongs to the nth story card; headers,
            // arrows and dividers are not counted.
            display.push_back(story);
            // One big card per summary: the first drawn story with a large enough photo, in
            // whichever section it falls.
            const bool big = !bigDrawn && hasBigPhoto(story);
            bigDrawn = bigDrawn || big;
            const bool noImage = !hasPhoto(story);
            auto t = newsbox::getTemplates("grid", big ? "big" : "grid", noImage);
            if (noImage) applyNoImage(*t);
            if (big) t->set(bt::textLines, 3);
            else t->set(bt::useHorizLine, false);
            fillCommon(*t, story, rep, context);
            t->set(bt::useTimestamp, false);
            keepPhotoOnlyWhenUsable(*t, story);
            const bool beyondThree = isExpanded && k >= 3;
            if (beyondThree && fadeIn) t->set(bt::fadeIn, true);
            // Cards past the third may fade in in any expanded section, but only those of the
            // section named by expandGroup slide down. Without an expandGroup none do.
            t->set(bt::animateDown, beyondThree && expandGroup == s.number);
            rows.push_back(std::move(t));
            ++drawn;
            ++sectionCards;
            // The third card of a folded section ends it without the test.
            if (!isExpanded && k == 2) break;
            if (drawn >= target) {
                reached = true;
                break;
            }
        }
        // A folded section whose third card met the budget lets the next
        // section draw one card, which then ends the summary.
        if (!reached && !isExpanded && sectionCards == 3 && drawn >= target) target = drawn + 1;
        if (sectionCards > 0) {
            if (s.stories.size() > 3 && !isExpanded) {
                auto more = newsbox::getTemplates("special", "downarrow");
                if (s.keyed) more->set(bt::target, s.key);
                // Despite its name, groupCount carries the section number, the same one that
                // expandSection and expandedSections use.
                more->set(bt::groupCount, static_cast<double>(s.number));
                rows.push_back(std::move(more));
            }
            rows.push_back(newsbox::getTemplates("special", "divider"));
        }
    }
    // Replaced in one step after the loop, so readers never see a half-built list.
    state().displayList = std::move(display);

    rows.push_back(newsbox::getTemplates("special", "add topics"));
    if (isUserLoggedIn()) {
        rows.push_back(newsbox::getTemplates("special", "divider"));
        rows.push_back(newsbox::getTemplates("special", "goto bookmarks"));
        rows.push_back(newsbox::getTemplates("special", "goto history"));
    }
    rows.push_back(newsbox::getTemplates("special", "divider"));
    rows.push_back(newsbox::getTemplates("special", "bottom trophy"));

    // `rows` refers to out.templates, which is emptied by the move and must be assigned back. No
    // mode is passed, which is enough because none of the tab 1 tips requires "full".
    auto tip = insertTipCard(std::move(rows), 1);
    rows = std::move(tip.templates);
    // Skipped when a tip went in, so at most one overlay card stands at the top.
    if (G.SHOW_SUMMARY_OVERLAY == "enable overlay" && !tip.inserted) {
        // For 1 minute and 60 counted words this is 154.7 / 200, about 0.77, giving "less than a
        // minute". With 108 words it is about 1.01, which rounds to "1.0" and reads "about one
        // minute". Testing e < 1 first keeps 0.96 out of the "1.0" wording.
        const double e = (94.7 * minutes + words) / 200;
        const std::string d = oneDecimal(e);
        const std::string n = std::to_string(drawn);
        std::string text;
        if (e < 1) text = "Below are " + n + " articles that will take less than a minute to browse.";
        else if (d == "1.0") text = "Below are " + n + " articles that will take about one minute to browse.";
        else if (d == "2.0") text = "Below are " + n + " articles that will take about two minutes to browse.";
        else if (d == "3.0") text = "Below are " + n + " articles that will take about three minutes to browse.";
        else
            text = "Below are " + n + " articles that will take about " + d + " " + (e <= 1 ? "minute" : "minutes") +
                   " to browse.";
        auto banner = newsbox::getTemplates("overlay", "home");
        banner->set(bt::overlayText, text);
        banner->set(bt::offset, 1);
        banner->set(bt::icon, "access-time");
        banner->set(bt::theme, "light");
        banner->set(bt::useSecondButton, true);
        banner->set(bt::secondButtonText, "   DON'T SHOW AGAIN   ");
        rows.insert(rows.begin(), std::move(banner));
    }
    return out;
}

} // namespace tavrin::home
