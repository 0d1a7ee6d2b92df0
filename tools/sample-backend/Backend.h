// The sample backend: an HTTP server on 127.0.0.1 that answers every request
// the app sends, from generated fixture data, and keeps per-user state.
//
// Contract:
// - start() binds (port 0 picks a free port), generates the fixtures with the
//   seed and serves on a thread of its own until stop() or destruction.
// - Every request is written as one JSON line to the log file, if one is set:
//   time, method, path, query, form (body fields of form posts) and status.
// - State (accounts, followed topics, timelines, social links) lives in memory
//   per user id (`mobileid`) for the life of the server.
// - Faults for tests: "/__admin/fail?path=P&status=S&delay_ms=D&truncate=1&count=N"
//   makes the next N requests of path P (all of them without count) wait D ms
//   and answer S (default 500, or the normal reply when only a delay or a
//   truncation is asked) with the body cut in half when truncate=1;
//   "/__admin/proxy?fail=1" makes the image proxy answer 502;
//   "/__admin/version?field=value..." changes the version policy;
//   "/__admin/reset" clears the faults, the proxy switch and the version changes.
// - Device accounts are created only with the configured key; with no key
//   configured every creation is refused. Writes (topics, timeline) for an
//   unknown 32-character id create that account, so an app that kept its id
//   across a backend restart carries on; reads of an unknown id answer empty.
// - Outside services stand in on the same server: reverse geocoding at
//   "/geocode/json" and "/maps/api/geocode/json", the profile picture at
//   "/graph/<id>/picture", the help-desk page "/zendesk/app_report" (which,
//   given the report salt, says whether a report's hashedId is the SHA-1 of a
//   known account's id followed by the salt), the share
//   page "/share", article pages "/article/<story>/<n>", pictures
//   "/img/<name>.png?width=N" and the image proxy "/imgproxy?width=N&url=U&key=K".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace tav::backend {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;                 // 0 = any free port
    uint64_t seed = 1;
    std::string logPath;          // "" = no request log
    std::string deviceAccountKey; // "" = every account creation is refused
    std::string reportSalt;       // the app's report salt; "" = reports' account keys are not checked
    int64_t startTime = 0;        // seconds since 1970 the stories are dated from; 0 = now
    int storyCount = 300;         // --stories: more give topics further pages
    int readsForRecommendations = 3;
};

// Reads a settings file of "key=value" lines ('#' starts a comment line).
// Returns false when the file cannot be read.
bool readSettingsFile(const std::string& path, std::map<std::string, std::string>& out);

// The most stories --stories accepts.
inline constexpr int kMaxStories = 100000;

// Parses the command line (--port, --log, --seed, --stories, --settings) and applies the
// settings file and the TAVRIN_DEVICE_ACCOUNT_KEY and TAVRIN_REPORT_SALT
// environment variables (which win over the file). Returns false with a
// message for bad arguments.
bool parseCommandLine(int argc, char** argv, Options& options, std::string& error);

class Backend {
public:
    explicit Backend(Options options);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Binds and starts serving; false when the address cannot be bound.
    bool start();
    void stop();
    // The bound port (after start()).
    int port() const;
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace tav::backend
