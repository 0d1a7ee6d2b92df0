#pragma once
// The wire under Http: something that performs one HTTP exchange or one TCP
// connect probe at a time per id and reports how it ended.
//
// Contract for implementations:
//  - start()/probe() return at once; `done` is called exactly once per id,
//    on any thread (the worker for the real transport), unless the id was
//    cancelled first. Callers must not assume the loop thread.
//  - When `bodyFile` is set the reply body (of any status) is written to that
//    path instead of memory; the file is closed before `done` runs. It is
//    created with createBodyFile(): a new file of mode 0600, never an
//    existing file or a link (a planted one fails the request).
//  - A body is never longer than bodyCap(request): past it the transfer is
//    stopped and fails with bodyTooLarge(cap) as its error (what reached
//    the body file stays there for the caller to remove).
//  - Nothing thrown while a transfer runs (by the transport or by `progress`)
//    ends the process or the worker: the transfer fails with the reason.
//  - cancel(id): when it returns, `done` will not be called for the id and
//    the transport no longer writes to its body file. Unknown ids are ignored.
//  - A transport failure (time-out, DNS, connect, TLS, reset, write error)
//    sets transportError and no status.
//  - waitIdle() blocks, in wall time, until every exchange and probe started
//    so far has called its `done` (or was cancelled), or until the latest of
//    their time-outs has passed; false then. A transport that answers on the
//    loop's own clock (the fake) has nothing to wait for.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tav::net {

using RequestId = std::uint64_t;
using Headers = std::vector<std::pair<std::string, std::string>>;

// Ids are unique across every Http and Reachability in the process, so one
// transport can carry both.
RequestId newRequestId();

// Default caps on a reply body: in memory (JSON and other texts the app
// decodes) and written to a file (pictures and cached replies).
constexpr std::int64_t kDefaultMaxReplyBytes = 8 << 20;      // 8 MiB
constexpr std::int64_t kDefaultMaxDownloadBytes = 32 << 20;  // 32 MiB

struct TransportRequest {
    RequestId id = 0;
    std::string method = "GET";
    std::string url;
    Headers headers;          // exactly the headers to send
    std::string body;
    bool hasBody = false;
    double timeoutMs = 30000;
    bool followRedirects = false;
    std::string bodyFile;     // full path; empty: keep the body in memory
    bool wantProgress = false;
    std::int64_t maxBodyBytes = 0;   // 0 or less: the default for the kind
};

// The cap that applies to the request's body.
std::int64_t bodyCap(const TransportRequest& request);
// The error text of a body past its cap ("reply larger than 8388608 bytes").
std::string bodyTooLarge(std::int64_t cap);
// Opens the request's body file as the contract above says; -1 with errno.
int createBodyFile(const std::string& path);

struct TransportResult {
    RequestId id = 0;
    bool transportError = false;
    std::string errorMessage;
    int status = 0;
    std::string body;         // in-memory replies only
    Headers responseHeaders;
};

struct TransportProgress {
    RequestId id = 0;
    std::int64_t received = 0;
    std::int64_t expected = -1;   // -1 when the length is unknown
};

class Transport {
public:
    using Done = std::function<void(TransportResult)>;
    using Progress = std::function<void(TransportProgress)>;
    using ProbeDone = std::function<void(bool reachable)>;

    virtual ~Transport() = default;
    virtual void start(TransportRequest request, Done done, Progress progress) = 0;
    // A TCP connect to host:port, closed again before `done` runs.
    virtual void probe(RequestId id, std::string host, int port, double timeoutMs, ProbeDone done) = 0;
    virtual void cancel(RequestId id) = 0;
    virtual bool waitIdle() { return true; }
};

} // namespace tav::net
