/*
 * Turns requests into transport transfers and brings the results back to listeners through the
 * loop. Each request has an entry in State until it finishes, is refused or is cancelled; whoever
 * removes the entry settles the request, so later events for that id find nothing. Callbacks
 * posted to the loop hold State weakly and do nothing once it is gone. Downloads go to a temporary
 * file that is renamed to its final name only after a 200 reply that passes the optional accept
 * check. A sweep on every frame cancels requests whose owner has died.
 */
#include "platform/net/Http.h"

#include "platform/text/Ascii.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <system_error>

namespace tav::net {

namespace {

// Not owned; the destructor clears it only if it still points to that instance.
Http* g_current = nullptr;

constexpr const char* kFormType = "application/x-www-form-urlencoded";

bool isContentType(const std::string& name) { return text::equalsIgnoreCaseAscii(name, "content-type"); }

// Returns nullopt when the file cannot be opened, which keeps that case apart from an empty file.
std::optional<std::string> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void removeQuietly(const std::string& path) {
    // An in-memory request has an empty temp path and nothing to remove. Errors, such as a file
    // that was never created, are ignored.
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// Splits seconds into whole and fraction: 12.25 gives 12 s and 250000000 ns. floor() keeps the
// nanoseconds from going negative: -0.25 gives -1 s and 750000000 ns.
void stampFile(const std::string& path, double wallSeconds) {
    struct timespec times[2];
    const double whole = std::floor(wallSeconds);
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(whole);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>((wallSeconds - whole) * 1e9);
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

struct Http::State {
    struct Entry {
        std::string url;
        Listener listener;
        // Needed beside the weak pointer, because one that never had an owner and one whose owner
        // died both look expired.
        bool bound = false;
        std::weak_ptr<const Bindable> owner;
        std::optional<ResponseFile> file;
        std::string finalPath;
        std::string tempPath;
        std::function<bool(const std::string&)> accept;
    };

    Transport* transport = nullptr;
    std::map<RequestId, Entry> entries;

    Completion base(RequestId id, const Entry& e) const {
        Completion c;
        c.requestId = id;
        c.url = e.url;
        if (e.file) {
            c.responseFile = e.file->name;
            c.responseDir = e.file->dir;
        }
        return c;
    }

    void finish(TransportResult r) {
        auto it = entries.find(r.id);
        if (it == entries.end()) return;   // cancelled
        Entry e = std::move(it->second);
        // Erased before the listener runs, so the listener may start or cancel requests freely,
        // and cancelling this id from there returns false.
        entries.erase(it);
        if (!bindingAlive(e.bound, e.owner)) {
            // The owner died before the sweep reached this request: the file goes and the listener
            // stays silent.
            removeQuietly(e.tempPath);
            return;
        }
        Completion c = base(r.id, e);
        if (r.transportError) {
            // Headers of a reply that broke off are no reply: nothing of it reaches the caller.
            c.isError = true;
            c.errorMessage = r.errorMessage.empty() ? "transport error" : r.errorMessage;
            removeQuietly(e.tempPath);
        } else {
            c.status = r.status;
            c.responseHeaders = std::move(r.responseHeaders);
            if (e.file) place(e, c);
            else {
                c.bytesTransferred = static_cast<std::int64_t>(r.body.size());
                c.response = std::move(r.body);
            }
        }
        if (e.listener) e.listener(c);
    }

    // Moves a finished download into place when it is complete and approved.
    void place(const Entry& e, Completion& c) {
        std::error_code ec;
        auto size = std::filesystem::file_size(e.tempPath, ec);
        // Measured before the status check, so a discarded reply still reports how many bytes
        // came; an unreadable size counts as 0.
        c.bytesTransferred = ec ? 0 : static_cast<std::int64_t>(size);
        // Only 200 may replace the final file. For any other status, such as 404 or 206, the body
        // is dropped and the listener sees the status without fileWritten being set.
        if (c.status != 200) {
            removeQuietly(e.tempPath);
            return;
        }
        if (e.accept) {
            // The check gets the whole file in memory. A file that cannot be read counts as not
            // accepted.
            auto bytes = readAll(e.tempPath);
            if (!bytes || !e.accept(*bytes)) {
                c.errorMessage = "reply not accepted";
                removeQuietly(e.tempPath);
                return;
            }
        }
        // Replaces an existing file of that name in one step; until here the old file is
        // untouched.
        std::filesystem::rename(e.tempPath, e.finalPath, ec);
        if (ec) {
            c.errorMessage = "cannot move reply into place: " + ec.message();
            removeQuietly(e.tempPath);
            return;
        }
        c.fileWritten = true;
        auto* fsys = fs::FileSystem::current();
        // Dates the file by the file system's own clock, so its age agrees with that clock even
        // when it differs from the system's.
        if (fsys && fsys->clock()) stampFile(e.finalPath, fsys->clock()->wallSeconds());
    }

    // Runs from the loop, after request() has returned the id. The request may have been cancelled
    // in between, in which case the entry is gone.
    void refuse(RequestId id, const std::string& why) {
        auto it = entries.find(id);
        if (it == entries.end()) return;
        Entry e = std::move(it->second);
        entries.erase(it);
        if (!bindingAlive(e.bound, e.owner)) return;
        Completion c = base(id, e);
        c.isError = true;
        c.errorMessage = why;
        if (e.listener) e.listener(c);
    }

    void progress(const TransportProgress& p) {
        auto it = entries.find(p.id);
        if (it == entries.end() || !bindingAlive(it->second.bound, it->second.owner)) return;
        Completion c = base(p.id, it->second);
        c.phase = "progress";
        c.bytesTransferred = p.received;
        c.bytesEstimated = p.expected;
        // Copied because the listener may cancel this request, which would destroy the stored
        // function while it runs.
        auto listener = it->second.listener;   // the entry may go inside the call
        if (listener) listener(c);
    }

    bool cancel(RequestId id) {
        auto it = entries.find(id);
        if (it == entries.end()) return false;
        std::string temp = std::move(it->second.tempPath);
        entries.erase(it);
        transport->cancel(id);   // returns once the transport stopped writing
        // Must follow the transport's cancel; removed earlier, the file could be created or
        // written again by the running transfer.
        removeQuietly(temp);
        return true;
    }

    void sweep() {
        // Ids are gathered first because cancel() erases from the map being walked.
        std::vector<RequestId> gone;
        for (const auto& [id, e] : entries)
            if (!bindingAlive(e.bound, e.owner)) gone.push_back(id);
        for (RequestId id : gone) cancel(id);
    }
};

Http::Http(Loop& loop, std::shared_ptr<Transport> transport)
    : loop_(loop), transport_(std::move(transport)), state_(std::make_shared<State>()) {
    state_->transport = transport_.get();
    std::weak_ptr<State> weak = state_;
    sweep_ = loop_.addEnterFrame([weak](double) {
        if (auto s = weak.lock()) s->sweep();
    });
}

Http::~Http() {
    loop_.removeEnterFrame(sweep_);
    // Cancels each transfer and removes its temporary file without calling listeners.
    cancelAll();
    if (g_current == this) g_current = nullptr;
}

Http* Http::current() { return g_current; }
void Http::setCurrent(Http* http) { g_current = http; }

RequestId Http::request(const std::string& url, const std::string& method, Listener listener,
                        RequestParams params) {
    const RequestId id = newRequestId();
    State::Entry entry;
    entry.url = url;
    entry.listener = std::move(listener);
    entry.bound = isBound(params.owner);
    entry.owner = params.owner;
    entry.file = params.responseFile;
    entry.accept = std::move(params.accept);

    std::weak_ptr<State> weak = state_;
    Loop* loop = &loop_;

    std::string refused;
    if (entry.file) {
        auto* fsys = fs::FileSystem::current();
        const auto& f = *entry.file;
        if (!fsys) refused = "no file system";
        else if (f.dir == fs::Dir::Resources) refused = "resource directory is read-only";
        else if (auto p = fsys->path(f.dir, f.name)) {
            entry.finalPath = *p;
            // The temporary file sits under the same root as the final one. Its path stays empty
            // for refused and in-memory requests.
            entry.tempPath = fsys->root(f.dir) + "/" + fs::FileSystem::downloadTempName(f.name);
        } else refused = "refused file name";
    }
    state_->entries.emplace(id, std::move(entry));
    if (!refused.empty()) {
        // Posted rather than called, so the listener hears of a refusal only after the caller has
        // the id, as with any other outcome.
        loop_.post([weak, id, refused] {
            if (auto s = weak.lock()) s->refuse(id, refused);
        });
        return id;
    }

    TransportRequest req;
    req.id = id;
    req.url = url;
    req.method = text::upperAscii(method);
    if (req.method.empty()) req.method = "GET";
    req.headers = std::move(params.headers);
    if (params.form) {
        // Drops every Content-Type the caller gave, in any letter case, so that only the form type
        // is sent. A form also takes precedence over a raw body.
        req.headers.erase(std::remove_if(req.headers.begin(), req.headers.end(),
                                         [](const auto& h) { return isContentType(h.first); }),
                          req.headers.end());
        req.headers.emplace_back("Content-Type", kFormType);
        req.body = encodeForm(*params.form);
        req.hasBody = true;
    } else if (params.body) {
        req.body = std::move(*params.body);
        req.hasBody = true;
    }
    // 2.5 s becomes 2500 ms and 100000 s is cut to 86400000. Zero, negative, NaN and infinite
    // values all fall back to 30000.
    const double t = params.timeoutSeconds;
    // At most a day: the transport's millisecond count must hold it, or the
    // request would have no time-out at all.
    req.timeoutMs = (std::isfinite(t) && t > 0) ? std::min(t * 1000.0, 86400000.0) : 30000.0;
    req.followRedirects = params.followRedirects;
    req.maxBodyBytes = params.maxBytes;
    // An empty path makes the transport return the body in memory.
    req.bodyFile = state_->entries[id].tempPath;
    req.wantProgress = params.progress;

    Transport::Progress onProgress;
    if (params.progress) {
        onProgress = [weak, loop](TransportProgress p) {
            loop->post([weak, p] {
                if (auto s = weak.lock()) s->progress(p);
            });
        };
    }
    // The transport may call back on its own thread or inside start(); posting moves the work to
    // the loop, so State needs no lock.
    transport_->start(
        std::move(req),
        [weak, loop](TransportResult r) {
            loop->post([weak, r = std::move(r)]() mutable {
                if (auto s = weak.lock()) s->finish(std::move(r));
            });
        },
        std::move(onProgress));
    return id;
}

bool Http::cancel(RequestId id) { return state_->cancel(id); }

void Http::cancelAll() {
    // Copied first, since each cancel erases its entry.
    std::vector<RequestId> ids;
    for (const auto& [id, e] : state_->entries) ids.push_back(id);
    for (RequestId id : ids) state_->cancel(id);
}

int Http::removeLeftovers(fs::Dir dir) {
    auto* fsys = fs::FileSystem::current();
    if (!fsys) return 0;
    std::vector<std::string> running;
    // Names the temporary files of downloads still running, so the cleanup can tell them from
    // abandoned ones.
    for (const auto& [id, e] : state_->entries)
        if (!e.tempPath.empty()) running.push_back(e.tempPath);
    return fsys->removeLeftovers(dir, running);
}

// Includes refused requests whose listener has not been told yet. A listener receiving its final
// completion no longer counts its own request.
std::size_t Http::inFlight() const { return state_->entries.size(); }

} // namespace tav::net
