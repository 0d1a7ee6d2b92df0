// Outside services standing in on the same server: geocoding, the help desk,
// the share and article pages, pictures and the image proxy.
#include "tools/sample-backend/Server.h"

#include "tools/sample-backend/Picture.h"
#include "tools/sample-backend/Random.h"

#include "platform/text/Encoding.h"

#include <algorithm>
#include <cmath>

namespace tav::backend {

namespace {

// The answers a geocoder gives for a point near `best`, most precise first:
// a street address, the locality, the region and the country.
Json addressResults(const Place& best, double lat, double lon, const std::string& latlng)
{
    // Builds one entry of an address; the results below share the locality, region and nation
    // entries, so their names agree.
    auto component = [](const std::string& longName, const std::string& shortName,
                        const std::vector<std::string>& types) {
        Json c;
        c["long_name"] = longName;
        c["short_name"] = shortName;
        c["types"] = types;
        return c;
    };
    auto geometry = [](double la, double lo) { return Json{{"location", {{"lat", la}, {"lng", lo}}}}; };
    // Used only in the region's formatted text, giving "California, USA"; the country result keeps
    // the full country name.
    std::string country = best.countryShort == "US" ? "USA" : best.country;
    std::string regionShort = best.regionShort.empty() ? best.region : best.regionShort;
    Json locality = component(best.locality, best.locality, {"locality", "political"});
    Json region = component(best.region, regionShort, {"administrative_area_level_1", "political"});
    Json nation = component(best.country, best.countryShort, {"country", "political"});
    // The house number, 1 to 200, comes from the query text, so repeating a query repeats its
    // address. The text is hashed as sent: "1,2" and "1.0,2" are the same point but may get
    // different numbers.
    int number = 1 + static_cast<int>(hashText(latlng) % 200);
    Json results = Json::array();
    // Only this street result carries the queried point as its location; the broader ones use the
    // coordinates of the place itself.
    results.push_back({{"address_components",
                        Json::array({component(std::to_string(number), std::to_string(number), {"street_number"}),
                                     component("Market Street", "Market St", {"route"}), locality, region,
                                     nation})},
                       {"formatted_address", std::to_string(number) + " Market Street, " + best.formatted()},
                       {"geometry", geometry(lat, lon)},
                       {"types", Json::array({"street_address"})}});
    results.push_back({{"address_components", Json::array({locality, region, nation})},
                       {"formatted_address", best.formatted()},
                       {"geometry", geometry(best.lat, best.lon)},
                       {"types", Json::array({"locality", "political"})}});
    results.push_back({{"address_components", Json::array({region, nation})},
                       {"formatted_address", best.region + ", " + country},
                       {"geometry", geometry(best.lat, best.lon)},
                       {"types", Json::array({"administrative_area_level_1", "political"})}});
    results.push_back({{"address_components", Json::array({nation})},
                       {"formatted_address", best.country},
                       {"geometry", geometry(best.lat, best.lon)},
                       {"types", Json::array({"country", "political"})}});
    return results;
}

} // namespace

void Backend::Impl::geocode(const Request& req, Response& res)
{
    std::string latlng = param(req, "latlng");
    size_t comma = latlng.find(',');
    double lat = 0, lon = 0;
    // The missing-comma test must come first, since the substr calls below it rely on a real
    // position. Spaces around either number are trimmed, and because only the first comma splits
    // the text, "1,2,3" leaves "2,3" as the longitude and is turned down. Latitude must lie within
    // 90 degrees of zero and longitude within 180.
    if (comma == std::string::npos || !parseDouble(trimAscii(latlng.substr(0, comma)), lat) ||
        !parseDouble(trimAscii(latlng.substr(comma + 1)), lon) || std::abs(lat) > 90 || std::abs(lon) > 180) {
        replyJson(res, Json{{"results", Json::array()}, {"status", "INVALID_REQUEST"}});
        return;
    }
    // A plain scan for the nearest place. The null test admits the first one, and the strict
    // comparison keeps the earlier place on a tie. No lock is needed, as the fixtures do not
    // change once built.
    const Place* best = nullptr;
    double bestKm = 0;
    for (const auto& p : fx->places()) {
        double km = distanceKm(lat, lon, p.lat, p.lon);
        if (!best || km < bestKm) {
            best = &p;
            bestKm = km;
        }
    }
    replyJson(res, Json{{"results", addressResults(*best, lat, lon, latlng)}, {"status", "OK"}});
}

void Backend::Impl::helpDeskReport(const Request& req, Response& res)
{
    std::string rows;
    size_t q = req.target.find('?');
    // Fields come from the query string of the raw target, so text posted in a form body does not
    // appear in the table. "/report?a=1&b=2" yields rows for a and b, and a target without "?"
    // yields none.
    Json fields = q == std::string::npos ? Json::object() : parseFields(req.target.substr(q + 1));
    for (const auto& [k, v] : fields.items())
        rows += "<tr><th>" + htmlEscape(k) + "</th><td>" +
                htmlEscape(v.get<std::string>()) + "</td></tr>\n";
    // The account key is a salted hash of the user id: only a help desk
    // that holds the same salt can tell which account sent the report.
    if (!opt.reportSalt.empty() && fields.contains("hashedId") && fields["hashedId"].is_string()) {
        std::string key = fields["hashedId"].get<std::string>();
        bool known = false;
        {
            // The scan holds mu because other handlers may add users meanwhile. The inner block
            // ends the lock before the page is put together. The hash cannot be turned back into
            // an id, so each user's id is hashed with the salt until one matches; the user id must
            // come before the salt, in the same order the sender used.
            std::lock_guard<std::mutex> lock(mu);
            for (const auto& [id, user] : users)
                if (tav::text::sha1Hex(id + opt.reportSalt) == key) {
                    known = true;
                    break;
                }
        }
        rows += std::string("<tr><th>account</th><td>") + (known ? "recognised" : "not recognised") +
                "</td></tr>\n";
    }
    replyText(res,
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Report a problem</title></head><body>"
              "<h1>Report a problem</h1><p>Tell us what went wrong; the details below come with your report.</p>"
              "<form method=\"post\"><textarea name=\"description\" rows=\"6\" cols=\"40\"></textarea>"
              "<br><input type=\"submit\" value=\"Send\"></form><table>\n" +
                  rows + "</table></body></html>",
              "text/html; charset=utf-8");
}

void Backend::Impl::sharePage(const Request& req, Response& res)
{
    // Escaped once here, since the text goes into the markup twice: as the link's address and as
    // its visible words.
    std::string url = htmlEscape(param(req, "url"));
    replyText(res,
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Share</title></head><body>"
              "<h1>Share this story</h1><p><a href=\"" +
                  url + "\">" + url + "</a></p><form method=\"post\"><textarea name=\"comment\"></textarea>"
                                      "<input type=\"submit\" value=\"Share\"></form></body></html>",
              "text/html; charset=utf-8");
}

void Backend::Impl::articlePage(const Request& req, Response& res)
{
    // The route's first group is the story id and the second is the article number, counted from
    // 1.
    const Story* s = fx->find(req.matches[1]);
    int64_t n = 0;
    if (!parseInt(req.matches[2], n))   // too many digits for a number
        n = 0;
    // The null test has to precede the size test, which reads the story. Zero, whether sent or
    // left by a failed parse, falls below 1 and gets the 404 too, so n - 1 is a valid index
    // further down.
    if (!s || n < 1 || n > static_cast<int64_t>(s->articles.size())) {
        res.status = 404;
        replyText(res, "<html><body><h1>Not found</h1></body></html>", "text/html; charset=utf-8");
        return;
    }
    const Article& a = s->articles[static_cast<size_t>(n - 1)];
    replyText(res,
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscape(a.title) +
                  "</title></head><body><h1>" + htmlEscape(a.title) + "</h1><p><em>" + htmlEscape(a.site) +
                  "</em></p><p>" + htmlEscape(a.summary) + "</p><p>" + htmlEscape(s->summary) +
                  "</p></body></html>",
              "text/html; charset=utf-8");
}

// A generated picture for a story's image name, in the story's colour.
void Backend::Impl::replyPicture(Response& res, const std::string& name, int64_t width)
{
    // The story id is the part before the first dash: "123-1" looks up "123". Without a dash, find
    // gives npos and substr takes the whole name.
    std::string storyId = name.substr(0, name.find('-'));
    const Story* s = fx->find(storyId);
    // Clamped before the height is worked out, so a huge width from the query cannot overflow the
    // multiplication.
    width = std::clamp<int64_t>(width, 8, 2048);
    // Keeps the story picture's proportions. An unknown story, or one without a recorded width,
    // gets 16:9, so 640 gives 360; testing imageWidth also avoids a division by zero. The
    // whole-number division can reach 0 for a very flat picture, hence the minimum of 1 below.
    int64_t height = s && s->imageWidth ? width * s->imageHeight / s->imageWidth : width * 9 / 16;
    Rgb color = s ? s->color : Rgb{90, 110, 140};
    std::string png = makePicturePng(static_cast<int>(width), static_cast<int>(std::max<int64_t>(1, height)),
                                     color, name);
    if (png.empty()) {
        replyJson(res, Json{{"error", "picture could not be made"}}, 500);
        return;
    }
    res.set_content(png, "image/png");
}

void Backend::Impl::pictureFile(const Request& req, Response& res)
{
    replyPicture(res, req.matches[1], intParam(req, "width", 640));
}

void Backend::Impl::imageProxy(const Request& req, Response& res)
{
    {
        // Held only to read the switch and answer the failure; the drawing further down runs
        // without it, so other handlers need not wait for a picture.
        std::lock_guard<std::mutex> lock(mu);
        if (proxyFails) {
            res.status = 502;
            replyText(res, "image proxy unavailable");
            return;
        }
    }
    std::string url = param(req, "url");
    // The key has to match the one derived from this exact url text, so a change to the url needs
    // a new key.
    if (url.empty() || param(req, "key") != Fixtures::proxyKey(url)) {
        res.status = 403;
        replyText(res, "bad image proxy key");
        return;
    }
    size_t at = url.find("/img/");
    size_t end = url.find(".png", at == std::string::npos ? 0 : at);
    if (at == std::string::npos || end == std::string::npos) {
        res.status = 404;
        replyText(res, "unknown picture");
        return;
    }
    replyPicture(res, url.substr(at + 5, end - at - 5), intParam(req, "width", 640));
}

void Backend::Impl::profilePicture(const Request& req, Response& res)
{
    std::string id = req.matches[1];
    // Each channel takes a different part of the hash and lands in 60 to 209, so an id keeps its
    // colour between calls. The id is not looked up among the users.
    uint64_t h = hashText(id);
    Rgb color{static_cast<int>(60 + h % 150), static_cast<int>(60 + (h >> 8) % 150),
              static_cast<int>(60 + (h >> 16) % 150)};
    res.set_content(makePicturePng(200, 200, color, "fb:" + id), "image/png");
}

} // namespace tav::backend
