// The generated news world of the sample backend: topics, sites, places and
// a few hundred stories, all drawn from one seed.
//
// Fixtures are built once and never change afterwards, so the server's worker
// threads read them without a lock. Addresses in the JSON (article pages and
// pictures) are made absolute with the server's own base address when a story
// is written out, because the port is only known once the server is bound.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/text/Ascii.h"
#include "tools/sample-backend/Picture.h"

namespace tav::backend {

using Json = nlohmann::ordered_json;

struct Place {
    std::string locality;     // "San Francisco"
    std::string region;       // "California"
    std::string regionShort;  // "CA"
    std::string country;      // "United States"
    std::string countryShort; // "US"
    double lat = 0, lon = 0;
    std::string formatted() const; // "San Francisco, CA, USA"-like
};

struct Article {
    std::string title, site, url, summary, imagePath;
    int preload = 0;
};

struct Story {
    std::string id;               // decimal digits
    std::string title, site, summary;
    int64_t createtime = 0;
    std::vector<std::string> subjects;
    std::vector<Article> articles;
    bool hasImage = false;
    bool viaProxy = false;        // image_url uses the image-proxy form
    int imageWidth = 0, imageHeight = 0;
    int64_t imageBytes = -1;
    int imageIsLogo = 0;
    Rgb color;
    int trending = 0;             // 0 = not a hot story, else 1..3
    int trendingRank = 0;
    int placeIndex = -1;          // index into places(), -1 = none
    double score = 0, matchScore = 0;
    int tweets = 0, fbShares = 0;
    double socialScore = 0;
};

class Fixtures {
public:
    // storyCount stories, createtime within the three days before `now`.
    Fixtures(uint64_t seed, int64_t now, int storyCount = 300);

    const std::vector<std::string>& topics() const { return m_topics; }
    const std::vector<std::string>& sites() const { return m_sites; }
    const std::vector<Place>& places() const { return m_places; }
    // Newest first.
    const std::vector<Story>& stories() const { return m_stories; }
    const Story* find(const std::string& id) const;
    // The topic's group (tech, science ...) or -1 for a name outside the catalogue.
    int groupOf(const std::string& topic) const;
    // The catalogue's spelling of a topic compared case-insensitively, or "".
    std::string canonicalTopic(const std::string& topic) const;
    // Catalogue topics related to a topic (same group, then co-occurring), best first.
    std::vector<std::string> relatedTopics(const std::string& topic) const;

    // The story's `cluster` JSON record; base is "http://127.0.0.1:PORT".
    Json toJson(const Story& story, const std::string& base) const;
    // The address of a story picture (direct or through the proxy).
    static std::string directImageUrl(const std::string& base, const std::string& name, int width);
    static std::string proxyKey(const std::string& url);

private:
    std::vector<std::string> m_topics;
    std::vector<int> m_groups;
    std::vector<std::string> m_sites;
    std::vector<Place> m_places;
    std::vector<Story> m_stories;
    std::map<std::string, size_t> m_byId;
};

using tav::text::lowerAscii;
std::string percentEncode(const std::string& text);

} // namespace tav::backend
