#pragma once
// The real transport: libcurl's multi interface driven by one worker thread
// (curl_multi_poll, woken by curl_multi_wakeup when work arrives).
//
// Every transfer has a time-out (CURLOPT_TIMEOUT_MS), never raises signals
// (CURLOPT_NOSIGNAL), verifies TLS peers and host names, speaks only http and
// https, and follows redirects only when the request asks. No header is added
// beyond what the request carries: curl's default "Accept", "Expect" and form
// "Content-Type" are suppressed. Bodies stop at their cap (a declared
// Content-Length past it fails before the first byte) and the reply headers
// at 256 KiB. No exception reaches curl or leaves the worker: callbacks
// catch and stop their transfer, and each round of work is guarded.
//
// cancel() waits for the worker to drop the transfer (a few microseconds; the
// worker never blocks outside curl_multi_poll). It must not be called from a
// `done` callback. The destructor drops every transfer without calling its
// `done` and joins the worker.

#include "platform/net/Transport.h"

#include <memory>

namespace tav::net {

class CurlTransport final : public Transport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(TransportRequest request, Done done, Progress progress) override;
    void probe(RequestId id, std::string host, int port, double timeoutMs, ProbeDone done) override;
    void cancel(RequestId id) override;
    // Bounded by each transfer's own time-out plus a second.
    bool waitIdle() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tav::net
