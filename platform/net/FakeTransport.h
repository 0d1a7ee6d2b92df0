#pragma once
// A transport for tests. It records every request (and every probe) with the
// loop time at which it was made, and answers it by rule or by hand.
//
// Answers run on the loop thread. A reply is given now (inside start(), so the
// completion is still delivered later through the loop), after a delay on the
// loop's clock, never, or as a transport error. Like a real wire, a request
// that has no answer by its time-out fails then with a time-out error; that
// covers "never", pending requests left alone, and delays past the time-out.
// For downloads the reply body is written to the request's body file when the
// answer arrives (an error may leave a partial body there), so the caller's
// temporary-file rules are exercised exactly as with the real transport:
// the file is created as createBodyFile() says (a file or link already under
// the name fails the request), and a body past the request's cap writes only
// the first cap bytes and fails with bodyTooLarge().
//
// Rules are tried newest first; the first match answers. A request no rule
// matches stays pending until respond()/fail() or its time-out.

#include "platform/loop/Loop.h"
#include "platform/net/Transport.h"

#include <functional>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tav::net {

struct FakeReply {
    enum class Kind { Respond, Error, Never };
    Kind kind = Kind::Respond;
    int status = 200;
    std::string body;
    Headers headers;
    double delayMs = 0;
    std::string error;        // transport error text
    std::string partialBody;  // written to the body file before an error

    static FakeReply ok(std::string body, int status = 200);
    static FakeReply failure(std::string message = "connection reset", std::string partialBody = "");
    static FakeReply never();
    FakeReply after(double ms) const;
};

struct FakeRequest {
    RequestId id = 0;
    std::string method;
    std::string url;
    Headers headers;
    std::string body;
    bool hasBody = false;
    double timeoutMs = 0;
    double atMs = 0;          // loop time when it was made
    std::string bodyFile;     // empty for in-memory replies
    std::int64_t maxBodyBytes = 0;   // the cap that applies (bodyCap)
    bool followRedirects = false;
    bool wantProgress = false;
    enum class State { Pending, Scheduled, Answered, TimedOut, Cancelled } state = State::Pending;

    // Value of a header (case-insensitive name), or nullopt.
    std::optional<std::string> header(const std::string& name) const;
};

struct FakeProbe {
    RequestId id = 0;
    std::string host;
    int port = 0;
    double timeoutMs = 0;
    double atMs = 0;
};

class FakeTransport final : public Transport {
public:
    using Match = std::function<bool(const FakeRequest&)>;

    explicit FakeTransport(Loop& loop);
    ~FakeTransport() override;

    void start(TransportRequest request, Done done, Progress progress) override;
    void probe(RequestId id, std::string host, int port, double timeoutMs, ProbeDone done) override;
    void cancel(RequestId id) override;

    // --- rules ------------------------------------------------------------
    void on(std::string urlPrefix, FakeReply reply);
    void on(Match match, FakeReply reply);
    void clearRules();

    // --- by hand ------------------------------------------------------------
    // Ids of requests that are neither answered, scheduled nor timed out.
    std::vector<RequestId> pending() const;
    // Answers a pending or scheduled request now. False for unknown or
    // finished ids.
    bool respond(RequestId id, int status, std::string body, Headers headers = {});
    bool fail(RequestId id, std::string message = "connection reset");

    // --- records --------------------------------------------------------------
    const std::deque<FakeRequest>& requests() const { return requests_; }
    const FakeRequest* find(RequestId id) const;
    const FakeRequest* last() const { return requests_.empty() ? nullptr : &requests_.back(); }
    // Requests whose url starts with `prefix`.
    std::vector<const FakeRequest*> matching(const std::string& prefix) const;

    // --- probes ----------------------------------------------------------------
    // Answers probes of host (any port when port is 0) after delayMs; hosts
    // with no setting are unreachable and answer after the probe's time-out.
    void setReachable(std::string host, bool reachable, int port = 0, double delayMs = 0);
    const std::vector<FakeProbe>& probes() const { return probes_; }

private:
    struct Live {
        Done done;
        Progress progress;
        ProbeDone probeDone;
        TimerId answerTimer = 0;
        TimerId timeoutTimer = 0;
    };
    struct Rule {
        Match match;
        FakeReply reply;
    };
    struct Reach {
        std::string host;
        int port;
        bool reachable;
        double delayMs;
    };

    FakeRequest* record(RequestId id);
    void answer(RequestId id, const FakeReply& reply);
    void schedule(RequestId id, const FakeReply& reply);
    void finishProbe(RequestId id, bool reachable);
    void disarm(Live& live);

    Loop& loop_;
    std::vector<Rule> rules_;
    std::deque<FakeRequest> requests_;   // deque: pointers stay valid
    std::vector<FakeProbe> probes_;
    std::vector<Reach> reach_;
    std::map<RequestId, Live> live_;
};

} // namespace tav::net
