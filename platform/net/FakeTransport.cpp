/*
 * Answers requests and probes from stored replies, driven by the loop's timers instead of a
 * network. start() keeps a lasting record in requests_ and a short-lived entry in live_ that holds
 * the callbacks and timers. A matching rule, a reply by hand or the time-out then leads to
 * answer(), which takes the entry out of live_ before it calls back. An id can be answered only
 * while it is in live_, so a second reply finds nothing to do. Probes share live_ but leave no
 * record in requests_, and end in finishProbe().
 */
#include "platform/net/FakeTransport.h"

#include "platform/fs/FileSystem.h"
#include "platform/text/Ascii.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace tav::net {

namespace {

// Writes a body file the way the real transport does; the reason on failure.
std::string writeBodyFile(const std::string& path, const std::string& bytes) {
    const int fd = createBodyFile(path);
    if (fd < 0) return "cannot create " + path + ": " + std::strerror(errno);
    std::string why = fs::writeAll(fd, bytes) ? "" : "cannot write " + path + ": " + std::strerror(errno);
    // The descriptor is closed even after a failed write; a close error counts only when no
    // earlier reason is held.
    if (::close(fd) != 0 && why.empty()) why = "cannot write " + path;
    return why;
}

} // namespace

FakeReply FakeReply::ok(std::string body, int status) {
    FakeReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

FakeReply FakeReply::failure(std::string message, std::string partialBody) {
    FakeReply r;
    r.kind = Kind::Error;
    // Replaces the default of 200, since a transport error carries no HTTP status.
    r.status = 0;
    r.error = std::move(message);
    r.partialBody = std::move(partialBody);
    return r;
}

FakeReply FakeReply::never() {
    FakeReply r;
    r.kind = Kind::Never;
    return r;
}

// Works on a copy, so one reply can be reused with different delays, as in ok("x").after(50).
FakeReply FakeReply::after(double ms) const {
    FakeReply r = *this;
    r.delayMs = ms;
    return r;
}

std::optional<std::string> FakeRequest::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (text::equalsIgnoreCaseAscii(n, name)) return v;
    return std::nullopt;
}

FakeTransport::FakeTransport(Loop& loop) : loop_(loop) {}

FakeTransport::~FakeTransport() {
    // The timers capture this, so none may outlive the object. The callbacks of live entries are
    // dropped without being called.
    for (auto& [id, live] : live_) disarm(live);
}

void FakeTransport::disarm(Live& live) {
    if (live.answerTimer) loop_.cancelTimer(live.answerTimer);
    if (live.timeoutTimer) loop_.cancelTimer(live.timeoutTimer);
    // Zero means "no timer", which makes a second disarm() harmless.
    live.answerTimer = live.timeoutTimer = 0;
}

FakeRequest* FakeTransport::record(RequestId id) {
    for (auto& r : requests_)
        if (r.id == id) return &r;
    return nullptr;
}

const FakeRequest* FakeTransport::find(RequestId id) const {
    for (const auto& r : requests_)
        if (r.id == id) return &r;
    return nullptr;
}

std::vector<const FakeRequest*> FakeTransport::matching(const std::string& prefix) const {
    std::vector<const FakeRequest*> out;
    for (const auto& r : requests_)
        if (r.url.rfind(prefix, 0) == 0) out.push_back(&r);
    return out;
}

void FakeTransport::on(std::string urlPrefix, FakeReply reply) {
    rules_.push_back({[p = std::move(urlPrefix)](const FakeRequest& r) { return r.url.rfind(p, 0) == 0; },
                      std::move(reply)});
}

void FakeTransport::on(Match match, FakeReply reply) { rules_.push_back({std::move(match), std::move(reply)}); }

void FakeTransport::clearRules() { rules_.clear(); }

void FakeTransport::start(TransportRequest request, Done done, Progress progress) {
    FakeRequest rec;
    rec.id = request.id;
    rec.method = request.method;
    rec.url = request.url;
    rec.headers = request.headers;
    rec.body = request.body;
    rec.hasBody = request.hasBody;
    rec.timeoutMs = request.timeoutMs;
    rec.atMs = loop_.now();
    rec.bodyFile = request.bodyFile;
    rec.maxBodyBytes = bodyCap(request);
    rec.followRedirects = request.followRedirects;
    rec.wantProgress = request.wantProgress;
    // Recorded before the rules are tried, because they match against requests_.back() and
    // schedule() looks the record up by id.
    requests_.push_back(rec);
    const RequestId id = request.id;

    Live& live = live_[id];
    live.done = std::move(done);
    live.progress = std::move(progress);
    // The time-out is armed before any rule is tried, so it also covers requests that no rule
    // matches and replies of kind Never.
    live.timeoutTimer = loop_.setTimer(request.timeoutMs, [this, id] {
        auto it = live_.find(id);
        if (it == live_.end()) return;
        // This timer has already fired; clearing its id keeps disarm() in answer() from cancelling
        // it.
        it->second.timeoutTimer = 0;
        // Set before answer(), which keeps TimedOut and would otherwise mark the request Answered.
        if (auto* r = record(id)) r->state = FakeRequest::State::TimedOut;
        FakeReply timeout = FakeReply::failure("Operation timed out");
        answer(id, timeout);
    });

    for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if (it->match(requests_.back())) {
            // An undelayed reply runs the done callback inside this call, and that callback may
            // change the rules, so the iterator is not used again.
            schedule(id, it->reply);
            return;
        }
    }
}

void FakeTransport::schedule(RequestId id, const FakeReply& reply) {
    auto* rec = record(id);
    if (reply.kind == FakeReply::Kind::Never) return;   // the time-out answers
    // A tie goes to the time-out: with a time-out of 1000 ms, a delay of 1000 never arrives but
    // 999 does. The record stays Pending meanwhile, so pending() still lists it.
    if (reply.delayMs >= rec->timeoutMs) return;        // too late: times out first
    if (reply.delayMs <= 0) {
        answer(id, reply);
        return;
    }
    rec->state = FakeRequest::State::Scheduled;
    // The reply is captured by value, so clearing or adding rules during the delay does not affect
    // it. The time-out timer keeps running until answer() disarms it.
    live_[id].answerTimer = loop_.setTimer(reply.delayMs, [this, id, reply] {
        auto it = live_.find(id);
        if (it == live_.end()) return;
        it->second.answerTimer = 0;
        answer(id, reply);
    });
}

void FakeTransport::answer(RequestId id, const FakeReply& reply) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    // Moved out and erased before any callback runs, so a callback may start or cancel requests
    // without touching this entry, and the same id cannot be answered twice.
    Live live = std::move(it->second);
    live_.erase(it);
    disarm(live);
    auto* rec = record(id);
    if (rec->state != FakeRequest::State::TimedOut) rec->state = FakeRequest::State::Answered;

    TransportResult result;
    result.id = id;
    std::string error;        // a transport failure, if any
    std::string bodyBytes;    // what reaches the body (memory or file)
    if (reply.kind == FakeReply::Kind::Respond) {
        bodyBytes = reply.body;
        // A body of exactly the cap passes: with a cap of 10, 10 bytes succeed, while 11 are cut
        // to 10 and the request fails.
        if (static_cast<std::int64_t>(bodyBytes.size()) > rec->maxBodyBytes) {
            bodyBytes.resize(static_cast<std::size_t>(rec->maxBodyBytes));
            error = bodyTooLarge(rec->maxBodyBytes);
        } else if (rec->wantProgress && live.progress && !reply.body.empty()) {
            // One report for the whole body, with received equal to expected; empty bodies and
            // failed replies give none.
            live.progress(TransportProgress{id, static_cast<std::int64_t>(reply.body.size()),
                                            static_cast<std::int64_t>(reply.body.size())});
        }
    } else {
        error = reply.error.empty() ? "transport error" : reply.error;
        bodyBytes = reply.partialBody;
    }
    // Runs for failures too, so a time-out or an error without a partial body still creates an
    // empty file for the caller to clear away.
    if (!rec->bodyFile.empty()) {
        std::string why = writeBodyFile(rec->bodyFile, bodyBytes);
        // The first failure wins: a write problem is reported only when the reply itself was good,
        // and it then turns that reply into a transport error.
        if (error.empty()) error = std::move(why);
    }
    if (error.empty()) {
        result.status = reply.status;
        result.responseHeaders = reply.headers;
        // With a body file the bytes are only on disk and the in-memory body stays empty.
        if (rec->bodyFile.empty()) result.body = std::move(bodyBytes);
    } else {
        result.transportError = true;
        result.errorMessage = std::move(error);
    }
    if (live.done) live.done(std::move(result));
}

std::vector<RequestId> FakeTransport::pending() const {
    std::vector<RequestId> out;
    for (const auto& r : requests_)
        if (r.state == FakeRequest::State::Pending && live_.count(r.id)) out.push_back(r.id);
    return out;
}

bool FakeTransport::respond(RequestId id, int status, std::string body, Headers headers) {
    // Probes live in the same map; a set probeDone marks them, and they cannot be answered as
    // requests.
    if (!live_.count(id) || live_[id].probeDone) return false;
    FakeReply r = FakeReply::ok(std::move(body), status);
    r.headers = std::move(headers);
    answer(id, r);
    return true;
}

bool FakeTransport::fail(RequestId id, std::string message) {
    if (!live_.count(id) || live_[id].probeDone) return false;
    answer(id, FakeReply::failure(std::move(message)));
    return true;
}

void FakeTransport::cancel(RequestId id) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    disarm(it->second);
    live_.erase(it);
    // A probe has no record, hence the check. The done callback is dropped, not called.
    if (auto* rec = record(id)) rec->state = FakeRequest::State::Cancelled;
}

// --- probes ---------------------------------------------------------------------

void FakeTransport::setReachable(std::string host, bool reachable, int port, double delayMs) {
    // Replaces the earlier setting for the same host and port. Port 0 is an entry of its own, so
    // it can stand beside settings for single ports.
    reach_.erase(std::remove_if(reach_.begin(), reach_.end(),
                                [&](const Reach& r) { return r.host == host && r.port == port; }),
                 reach_.end());
    reach_.push_back({std::move(host), port, reachable, delayMs});
}

void FakeTransport::probe(RequestId id, std::string host, int port, double timeoutMs, ProbeDone done) {
    probes_.push_back({id, host, port, timeoutMs, loop_.now()});
    const Reach* match = nullptr;
    for (const auto& r : reach_)
        if (r.host == host && (r.port == port || (r.port == 0 && !match))) match = &r;
    bool reachable = false;
    double delay = timeoutMs;   // no answer: the connect times out
    // A setting as slow as the time-out or slower counts as unreachable: with 500 ms allowed, a
    // delay of 500 reports false at 500.
    if (match && match->delayMs < timeoutMs) {
        reachable = match->reachable;
        delay = match->delayMs;
    }

    Live& live = live_[id];
    live.probeDone = std::move(done);
    // Even a zero delay goes through a timer, so probeDone is not called from inside probe().
    live.answerTimer = loop_.setTimer(std::max(0.0, delay), [this, id, reachable] { finishProbe(id, reachable); });
}

void FakeTransport::finishProbe(RequestId id, bool reachable) {
    auto it = live_.find(id);
    if (it == live_.end()) return;
    Live live = std::move(it->second);
    live_.erase(it);
    if (live.probeDone) live.probeDone(reachable);
}

} // namespace tav::net
