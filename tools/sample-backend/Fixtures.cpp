/*
 * Generates the stories, articles, sites and places the server answers with, and turns a story
 * into the JSON the app reads. Everything is built once in the constructor from one random
 * generator, so the same seed, time and story count give the same data. Stories refer to places by
 * index and are themselves found by id through an index built after the final sort. Links are
 * stored as paths or bare names and become full URLs only in toJson, which is given the server's
 * base address. The topic queries work on the fixed topic list and ignore upper and lower case.
 */
#include "tools/sample-backend/Fixtures.h"

#include "tools/sample-backend/Random.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

namespace tav::backend {

namespace {

// Topics are in the backend's spelling: lower case, and the names with an
// ampersand in their plain form ("business finance", "food and drink").
struct TopicGroup {
    // A group's position in the list is its number in m_groups. Topics of one group count as
    // related and share the nouns below, so a headline's noun suits its topic.
    std::vector<std::string> topics;
    std::vector<std::string> nouns;
};

// Built on the first call and shared afterwards. Topics are drawn by position, so adding, removing
// or reordering entries changes the stories a given seed produces.
const std::vector<TopicGroup>& topicGroups()
{
    static const std::vector<TopicGroup> groups = {
        {{"technology", "apple", "google", "microsoft", "artificial intelligence", "smartphones", "video games"},
         {"launch", "update", "lawsuit", "chip design", "privacy ruling", "earnings report", "product event",
          "security flaw"}},
        {{"space", "science", "health", "medicine", "climate change", "environment", "energy"},
         {"study", "mission", "discovery", "report", "trial results", "forecast", "summit", "breakthrough"}},
        {{"football", "basketball", "tennis", "formula one", "olympics", "cricket"},
         {"transfer", "final", "comeback", "season opener", "injury news", "title race", "record", "draw"}},
        {{"business finance", "stock markets", "economy", "startups", "real estate"},
         {"merger", "rate decision", "quarterly results", "sell-off", "rally", "funding round", "outlook", "deal"}},
        {{"politics", "european union", "united states", "united kingdom", "china", "india", "middle east",
          "africa", "elections"},
         {"vote", "summit", "policy shift", "debate", "agreement", "inquiry", "election result", "budget"}},
        {{"movies", "music", "television", "books", "food and drink", "travel"},
         {"premiere", "festival", "award season", "box office", "tour", "review", "release", "comeback"}},
    };
    return groups;
}

// {T} stands for the main topic in title form and {N} for a noun of its group. With football and
// "transfer", the fourth template gives "Football transfer draws record attention".
const std::vector<std::string> kTemplates = {
    "{T}: what the latest {N} means for you",
    "New {N} puts {T} in the spotlight",
    "Analysts weigh in on the {T} {N}",
    "{T} {N} draws record attention",
    "Inside the {N} shaking up {T}",
    "Why this week's {T} {N} matters",
    "{T} leaders respond to surprise {N}",
    "Five things to know about the {T} {N}",
    "The {T} {N}, explained",
    "Early reactions to the {T} {N}",
};

const std::vector<std::string> kSentences = {
    "Reporters followed the story as it developed through the day.",
    "Officials were expected to give more details in the coming hours.",
    "Several outlets described the move as the most significant in years.",
    "Critics said the decision raised as many questions as it answered.",
    "Observers noted that the timing was unusual.",
    "The announcement came after weeks of speculation.",
    "Supporters welcomed the news, while others urged caution.",
    "Further updates are expected later this week.",
};

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one matches at every
// position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A topic as a headline writes it: each word capitalised, the plain forms
// with their ampersand back ("Business & Finance").
std::string titleForm(const std::string& topic)
{
    static const std::map<std::string, std::string> ampersands = {{"business finance", "Business & Finance"},
                                                                  {"food and drink", "Food & Drink"}};
    if (auto it = ampersands.find(topic); it != ampersands.end())
        return it->second;
    std::string out = topic;
    // True at the first letter and after each space, so "climate change" becomes "Climate Change".
    bool start = true;
    for (auto& c : out) {
        if (start)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

} // namespace

std::string lowerAscii(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be where char is signed.
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Works byte by byte, so a non-ASCII UTF-8 character becomes several escapes. An ampersand, byte
// 0x26, becomes "%26": the high four bits pick the first digit and the low four the second.
std::string percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Gives "San Francisco, CA, USA" for a place with a short region and "Paris, France" for one
// without; the full region name is never used here.
std::string Place::formatted() const
{
    std::string countryPart = countryShort == "US" ? "USA" : country;
    if (!regionShort.empty())
        return locality + ", " + regionShort + ", " + countryPart;
    return locality + ", " + countryPart;
}

Fixtures::Fixtures(uint64_t seed, int64_t now, int storyCount)
{
    const auto& groups = topicGroups();
    for (size_t g = 0; g < groups.size(); ++g)
        for (const auto& t : groups[g].topics) {
            // m_topics and m_groups run in parallel: entry i of one belongs to entry i of the
            // other, so they must grow together.
            m_topics.push_back(t);
            m_groups.push_back(static_cast<int>(g));
        }

    m_sites = {"The Morning Ledger", "Daily Courier",   "Metro Tribune",   "Global Wire",     "Northern Post",
               "The Capital Times",  "Harbor Gazette",  "Pacific Herald",  "Tech Dispatch",   "Market Journal",
               "Sports Desk Daily",  "Science Weekly",  "Continental Review", "City Observer", "World Report Today",
               "Valley Chronicle",   "Atlantic Monitor", "Union Bulletin", "Riverside News",  "Evening Lantern"};

    // Stories keep an index into this list, so it must be filled before the stories are generated
    // and stay unchanged afterwards.
    m_places = {
        {"San Francisco", "California", "CA", "United States", "US", 37.7749, -122.4194},
        {"New York", "New York", "NY", "United States", "US", 40.7128, -74.0060},
        {"Chicago", "Illinois", "IL", "United States", "US", 41.8781, -87.6298},
        {"Seattle", "Washington", "WA", "United States", "US", 47.6062, -122.3321},
        {"Toronto", "Ontario", "ON", "Canada", "CA", 43.6532, -79.3832},
        {"London", "England", "", "United Kingdom", "GB", 51.5074, -0.1278},
        {"Paris", "Île-de-France", "", "France", "FR", 48.8566, 2.3522},
        {"Berlin", "Berlin", "", "Germany", "DE", 52.5200, 13.4050},
        {"Brussels", "Brussels", "", "Belgium", "BE", 50.8503, 4.3517},
        {"Madrid", "Community of Madrid", "", "Spain", "ES", 40.4168, -3.7038},
        {"Rome", "Lazio", "", "Italy", "IT", 41.9028, 12.4964},
        {"Tokyo", "Tokyo", "", "Japan", "JP", 35.6762, 139.6503},
        {"Mumbai", "Maharashtra", "", "India", "IN", 19.0760, 72.8777},
        {"Sydney", "New South Wales", "NSW", "Australia", "AU", -33.8688, 151.2093},
        {"Cape Town", "Western Cape", "", "South Africa", "ZA", -33.9249, 18.4241},
        {"São Paulo", "São Paulo", "SP", "Brazil", "BR", -23.5505, -46.6333},
    };

    // Every random value below comes from this one generator in a fixed order. Adding, removing or
    // moving a single draw changes all that follow, and so the whole data set of every seed. The
    // time passed in only shifts the creation times; it does not affect the draws.
    Random rng(seed);
    std::set<std::string> ids;
    for (int i = 0; i < storyCount; ++i) {
        Story s;
        // Ids have ten digits and are drawn again until one is new. The range holds 900 million
        // values, so even the largest count the command line accepts seldom needs a second draw.
        do {
            s.id = std::to_string(5100000000ll + rng.range(0, 899999999));
        } while (!ids.insert(s.id).second);

        // The range includes both ends, hence the minus one. The topic drawn here comes first in
        // subjects and decides the group, the headline and the noun.
        size_t topicIndex = static_cast<size_t>(rng.range(0, static_cast<int64_t>(m_topics.size()) - 1));
        const auto& group = groups[static_cast<size_t>(m_groups[topicIndex])];
        s.subjects.push_back(m_topics[topicIndex]);
        // One or two further topics, mostly from the same group.
        int extra = static_cast<int>(rng.range(1, 3));
        // Up to three topics are drawn, and one the story already has is dropped rather than drawn
        // again, so a story ends up with one to four subjects.
        for (int k = 0; k < extra; ++k) {
            const std::string& t = rng.chance(0.75) ? rng.pick(group.topics) : rng.pick(m_topics);
            if (std::find(s.subjects.begin(), s.subjects.end(), t) == s.subjects.end())
                s.subjects.push_back(t);
        }

        std::string noun = rng.pick(group.nouns);
        const std::string topicTitle = titleForm(s.subjects[0]);
        s.title = replaceAll(replaceAll(rng.pick(kTemplates), "{T}", topicTitle), "{N}", noun);
        s.site = rng.pick(m_sites);
        // Between one minute and three days before the given time, so no story is dated in the
        // future.
        s.createtime = now - rng.range(60, 3 * 24 * 3600);

        int nArticles = static_cast<int>(rng.range(1, 5));
        std::string lead = rng.pick(kSentences);
        std::string second = rng.pick(kSentences);
        // The two sentences are drawn independently and may be the same, in which case it appears
        // only once.
        s.summary = s.title + ". " + lead + (second != lead ? " " + second : std::string());

        s.hasImage = rng.chance(0.85);
        if (s.hasImage) {
            s.imageWidth = 640;
            s.imageHeight = rng.chance(0.5) ? 360 : 427;
            // About one image in five gets -1 instead of a size, and toJson passes that on
            // unchanged.
            s.imageBytes = rng.chance(0.2) ? -1 : rng.range(20000, 90000);
            s.imageIsLogo = rng.chance(0.05) ? 1 : 0;
            s.viaProxy = rng.chance(0.3);
        }
        // Braces matter here: they guarantee left-to-right evaluation, so red, green and blue take
        // their draws in a fixed order. Function arguments in parentheses would not promise that.
        s.color = {static_cast<int>(rng.range(30, 220)), static_cast<int>(rng.range(30, 220)),
                   static_cast<int>(rng.range(30, 220))};

        for (int a = 0; a < nArticles; ++a) {
            Article art;
            // The first article is the story itself, with its title and site. The others get a
            // site and headline of their own about the same topic and noun, so they read as
            // coverage of the same event.
            if (a == 0) {
                art.title = s.title;
                art.site = s.site;
            } else {
                art.site = rng.pick(m_sites);
                art.title = replaceAll(replaceAll(rng.pick(kTemplates), "{T}", topicTitle), "{N}", noun);
            }
            // Only a path, numbered from 1; toJson puts the server's address in front.
            art.url = "/article/" + s.id + "/" + std::to_string(a + 1);
            art.summary = art.title + ". " + rng.pick(kSentences);
            // The first article's picture has the bare story id as its name, the same one toJson
            // uses for the story, so both show one picture. The second article's name ends in
            // "-2", the third's in "-3".
            art.imagePath = s.id + (a == 0 ? std::string() : "-" + std::to_string(a + 1));
            art.preload = rng.chance(0.5) ? 1 : 0;
            s.articles.push_back(art);
        }

        // About a third of the stories get a mark from 1 to 3 and a rank. The trending feed leaves
        // out those whose mark is 0.
        if (rng.chance(0.35)) {
            s.trending = static_cast<int>(rng.range(1, 3));
            s.trendingRank = static_cast<int>(rng.range(1, 10));
        }
        // Stories that get no place keep the index they started with; readers take a negative
        // index to mean no place.
        if (rng.chance(0.3))
            s.placeIndex = static_cast<int>(rng.range(0, static_cast<int64_t>(m_places.size()) - 1));
        // Whole numbers are drawn and then divided, which limits the decimals: score runs from
        // 1.00 to 99.99, matchScore from 0.00 to 1.00 and socialScore from 0.0 to 100.0.
        s.score = static_cast<double>(rng.range(100, 9999)) / 100.0;
        s.matchScore = static_cast<double>(rng.range(0, 100)) / 100.0;
        s.tweets = static_cast<int>(rng.range(0, 5000));
        s.fbShares = static_cast<int>(rng.range(0, 20000));
        s.socialScore = static_cast<double>(rng.range(0, 1000)) / 10.0;
        m_stories.push_back(std::move(s));
    }
    // Newest first. The feeds walk the stories in this order and rely on it instead of sorting by
    // time themselves. Stories created in the same second keep the order they were generated in.
    std::stable_sort(m_stories.begin(), m_stories.end(),
                     [](const Story& a, const Story& b) { return a.createtime > b.createtime; });
    // Must come after the sort, because the map holds positions in m_stories; any later reordering
    // would make find return the wrong story.
    for (size_t i = 0; i < m_stories.size(); ++i)
        m_byId[m_stories[i].id] = i;
}

// Returns null for an unknown id. The pointer leads into m_stories, so it is valid only as long as
// this object and that list stay as they are.
const Story* Fixtures::find(const std::string& id) const
{
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : &m_stories[it->second];
}

// Gives -1 for a topic that is not in the list, so callers must check before using the result as
// an index.
int Fixtures::groupOf(const std::string& topic) const
{
    std::string lower = lowerAscii(topic);
    for (size_t i = 0; i < m_topics.size(); ++i)
        if (lowerAscii(m_topics[i]) == lower)
            return m_groups[i];
    return -1;
}

// Returns the topic in the list's own spelling, or an empty string when it is unknown. That makes
// exact comparison with a story's subjects possible, as relatedTopics does.
std::string Fixtures::canonicalTopic(const std::string& topic) const
{
    std::string lower = lowerAscii(topic);
    for (const auto& t : m_topics)
        if (lowerAscii(t) == lower)
            return t;
    return {};
}

// Topics of the same group come first, in list order, followed by topics of other groups that
// appear together with this one in stories. An unknown topic has no related ones, and the topic
// itself is never in the result.
std::vector<std::string> Fixtures::relatedTopics(const std::string& topic) const
{
    std::string self = canonicalTopic(topic);
    std::vector<std::string> out;
    if (self.empty())
        return out;
    int group = groupOf(self);
    for (size_t i = 0; i < m_topics.size(); ++i)
        if (m_groups[i] == group && m_topics[i] != self)
            out.push_back(m_topics[i]);
    // Then topics that share stories with this one, most shared first.
    std::map<std::string, int> counts;
    // Topics of the same group are left out of the count because they are already in the result;
    // counting them would list them twice.
    for (const auto& s : m_stories)
        if (std::find(s.subjects.begin(), s.subjects.end(), self) != s.subjects.end())
            for (const auto& t : s.subjects)
                if (t != self && groupOf(t) != group)
                    ++counts[t];
    // Counts are stored negated so that a plain ascending sort puts the largest first and ties in
    // alphabetical order. With science 4, music 2 and books 2 the order is science, books, music.
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [t, n] : counts)
        ranked.push_back({-n, t});
    std::sort(ranked.begin(), ranked.end());
    for (const auto& r : ranked)
        out.push_back(r.second);
    return out;
}

std::string Fixtures::directImageUrl(const std::string& base, const std::string& name, int width)
{
    // The width part must be followed by "&" so that the app can rewrite it.
    return base + "/img/" + name + ".png?width=" + std::to_string(width) + "&v=1";
}

// The key depends only on the URL, so it can be worked out again from the URL in a proxy request.
// The buffer holds 16 hex digits, padded with zeros, and the terminator.
std::string Fixtures::proxyKey(const std::string& url)
{
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hashText("proxy:" + url)));
    return buf;
}

Json Fixtures::toJson(const Story& s, const std::string& base) const
{
    Json j;
    j["id"] = s.id;
    j["title"] = s.title;
    j["site"] = s.site;
    j["summary"] = s.summary;
    j["createtime"] = s.createtime;
    j["subjects"] = s.subjects;
    Json arts = Json::array();
    for (const auto& a : s.articles) {
        Json aj;
        aj["title"] = a.title;
        aj["site"] = a.site;
        aj["url"] = base + a.url;
        aj["summary"] = a.summary;
        aj["preload"] = a.preload;
        // Articles have no image data of their own: the story's flag and width apply to all of
        // them. These links are direct even when the story's own picture goes through the proxy.
        aj["imageUrl"] = s.hasImage ? directImageUrl(base, a.imagePath, s.imageWidth) : std::string();
        arts.push_back(aj);
    }
    j["articles"] = arts;
    j["nbArticles"] = s.articles.size();
    if (s.hasImage) {
        if (s.viaProxy) {
            // The inner URL has its own "?" and "&", so it is encoded to travel as a single query
            // value. The key is made from the unencoded form, which is what a server sees after
            // decoding the query.
            std::string inner = directImageUrl(base, s.id, s.imageWidth);
            j["image_url"] = base + "/imgproxy?width=" + std::to_string(s.imageWidth) + "&url=" + percentEncode(inner) +
                             "&key=" + proxyKey(inner);
        } else {
            j["image_url"] = directImageUrl(base, s.id, s.imageWidth);
        }
        j["image_width"] = s.imageWidth;
        j["image_height"] = s.imageHeight;
        j["image_bytes"] = s.imageBytes;
        j["image_is_logo"] = s.imageIsLogo;
    } else {
        // Without a picture only an empty image_url is sent; the size, byte count and logo fields
        // are left out altogether.
        j["image_url"] = "";
    }
    j["image_main_color"] = "rgb(" + std::to_string(s.color.r) + "," + std::to_string(s.color.g) + "," +
                            std::to_string(s.color.b) + ")";
    // The address and coordinates are sent only for a story with a place. Otherwise have_location
    // is 0 and those fields are missing, not zero.
    if (s.placeIndex >= 0) {
        const Place& p = m_places[static_cast<size_t>(s.placeIndex)];
        j["have_location"] = 2;
        j["location_formatted"] = p.formatted();
        j["lat"] = p.lat;
        j["lon"] = p.lon;
    } else {
        j["have_location"] = 0;
    }
    j["score"] = s.score;
    j["match_score"] = s.matchScore;
    j["social_twt_tweets"] = s.tweets;
    j["social_fb_shares"] = s.fbShares;
    j["social_score"] = s.socialScore;
    j["summary_origin"] = "generated";
    return j;
}

} // namespace tav::backend
