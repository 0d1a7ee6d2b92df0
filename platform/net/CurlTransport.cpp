#include "platform/net/CurlTransport.h"

#include "platform/text/Ascii.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tav::net {

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool hasHeader(const Headers& headers, const char* name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return text::equalsIgnoreCaseAscii(h.first, name); });
}

// Header lines of one transfer, all replies together (this curl has no
// total limit of its own: an endless header block would grow for ever).
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

} // namespace

struct Job {
    TransportRequest req;
    Transport::Done done;
    Transport::Progress progress;
    Transport::ProbeDone probeDone;
    bool isProbe = false;
    std::string probeUrl;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* file = nullptr;
    TransportResult result;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_off_t lastReported = -1;
    std::int64_t cap = 0;          // most body bytes taken
    std::int64_t received = 0;
    std::size_t headerBytes = 0;
    std::string abortReason;       // why a callback stopped the transfer

    ~Job() {
        if (headerList) curl_slist_free_all(headerList);
        closeFile();
    }
    bool closeFile() {
        if (!file) return true;
        const bool ok = std::fclose(file) == 0;
        file = nullptr;
        return ok;
    }
};

struct Command {
    enum Kind { Start, Cancel } kind;
    RequestId id = 0;
    std::unique_ptr<Job> job;
};

struct CurlTransport::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Command> incoming;
    std::set<RequestId> live;   // started and neither finished nor dropped
    // When each live id must have ended: its time-out and a second's grace.
    std::map<RequestId, std::chrono::steady_clock::time_point> due;
    std::size_t delivering = 0;   // `done` callbacks running right now
    bool stopping = false;
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Job>> active;
    std::thread worker;

    void submit(Command c) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (c.kind == Command::Start) {
                live.insert(c.id);
                const double t = c.job->req.timeoutMs;
                const double ms = std::isfinite(t) ? std::clamp(t, 1.0, 86400000.0) : 30000.0;
                due[c.id] = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(static_cast<long long>(ms) + 1000);
            }
            incoming.push_back(std::move(c));
        }
        curl_multi_wakeup(multi);
    }

    void forget(RequestId id) {
        std::lock_guard<std::mutex> lock(mutex);
        live.erase(id);
        due.erase(id);
        changed.notify_all();
    }

    void run();
    void step();
    void begin(std::unique_ptr<Job> job);
    void configure(Job& job);
    void abandon(RequestId id, const std::string& why);
    void rescue(RequestId id);
    void drop(RequestId id);
    void finish(CURL* easy, CURLcode code);
    void deliver(std::unique_ptr<Job> job);
};

// --- curl callbacks (worker thread) -------------------------------------------

// Each returns a value that stops the transfer, never lets an exception
// into curl (it would unwind through C and end the process).

static size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    try {
        if (job->received + static_cast<std::int64_t>(n) > job->cap) {
            job->abortReason = bodyTooLarge(job->cap);
            return 0;
        }
        job->received += static_cast<std::int64_t>(n);
        if (job->file) return std::fwrite(data, 1, n, job->file);
        job->result.body.append(data, n);
        return n;
    } catch (const std::exception& e) {
        job->abortReason = std::string("cannot keep the reply: ") + e.what();
        return 0;
    }
}

static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    try {
        job->headerBytes += n;
        if (job->headerBytes > kMaxHeaderBytes) {
            job->abortReason = "reply headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
            return 0;
        }
        std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            job->result.responseHeaders.clear();   // a new reply (after a redirect or 100)
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            job->result.responseHeaders.emplace_back(text::trimAscii(std::string_view(line).substr(0, colon)),
                                                     text::trimAscii(std::string_view(line).substr(colon + 1)));
        }
        return n;
    } catch (const std::exception& e) {
        job->abortReason = std::string("cannot keep the reply headers: ") + e.what();
        return 0;
    }
}

static int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* job = static_cast<Job*>(user);
    try {
        if (job->progress && dlNow != job->lastReported && dlNow > 0) {
            job->lastReported = dlNow;
            job->progress(TransportProgress{job->req.id, static_cast<std::int64_t>(dlNow),
                                            dlTotal > 0 ? static_cast<std::int64_t>(dlTotal) : -1});
        }
        return 0;
    } catch (const std::exception& e) {
        job->abortReason = std::string("progress report failed: ") + e.what();
    } catch (...) {
        job->abortReason = "progress report failed";
    }
    return 1;
}

// --- worker -------------------------------------------------------------------

void CurlTransport::Impl::begin(std::unique_ptr<Job> job) {
    const RequestId id = job->req.id;
    Job& j = *job;
    active.emplace(id, std::move(job));   // should this throw, rescue() still frees a waiting cancel()
    try {
        configure(j);
    } catch (const std::exception& e) {
        abandon(id, std::string("cannot start the transfer: ") + e.what());
    }
}

// Sets up an active job's transfer and hands it to the multi handle; on a
// failure the job is failed through abandon().
void CurlTransport::Impl::configure(Job& job) {
    const RequestId id = job.req.id;
    CURL* e = curl_easy_init();
    if (!e) return abandon(id, "cannot create transfer");
    job.easy = e;
    const auto& r = job.req;
    job.cap = bodyCap(r);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Clamped before the cast: an out-of-range value would leave curl without a time-out.
    const long timeoutMs = std::isfinite(r.timeoutMs) ? static_cast<long>(std::clamp(r.timeoutMs, 1.0, 86400000.0)) : 30000L;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // The local sample backend is never reached through a proxy.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");

    if (job.isProbe) {
        curl_easy_setopt(e, CURLOPT_URL, job.probeUrl.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_multi_add_handle(multi, e);
        return;
    }

    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    if (r.followRedirects) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }

    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }
    if (r.hasBody || r.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.req.body.data());
    }

    for (const auto& [name, value] : r.headers) {
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        job.headerList = curl_slist_append(job.headerList, line.c_str());
    }
    if (!hasHeader(r.headers, "Accept")) job.headerList = curl_slist_append(job.headerList, "Accept:");
    if (!hasHeader(r.headers, "Expect")) job.headerList = curl_slist_append(job.headerList, "Expect:");
    if (!hasHeader(r.headers, "Content-Type"))
        job.headerList = curl_slist_append(job.headerList, "Content-Type:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);

    // A declared length past the cap fails before any byte is taken; the
    // write callback stops replies of unknown length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.cap));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    if (r.wantProgress && job.progress) {
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &job);
    }

    if (!r.bodyFile.empty()) {
        const int fd = createBodyFile(r.bodyFile);
        if (fd >= 0 && !(job.file = ::fdopen(fd, "wb"))) ::close(fd);
        if (!job.file) return abandon(id, "cannot create " + r.bodyFile + ": " + std::strerror(errno));
    }
    curl_multi_add_handle(multi, e);
}

// Fails an active job that never got going (or broke while starting).
void CurlTransport::Impl::abandon(RequestId id, const std::string& why) {
    auto it = active.find(id);
    if (it == active.end()) return;
    auto job = std::move(it->second);
    active.erase(it);
    if (job->easy) {
        curl_multi_remove_handle(multi, job->easy);   // harmless when never added
        curl_easy_cleanup(job->easy);
        job->easy = nullptr;
    }
    job->result.transportError = true;
    job->result.errorMessage = why;
    deliver(std::move(job));
}

void CurlTransport::Impl::drop(RequestId id) {
    auto it = active.find(id);
    if (it != active.end()) {
        auto job = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, job->easy);
        curl_easy_cleanup(job->easy);
        job->easy = nullptr;
    }
    forget(id);
}

void CurlTransport::Impl::finish(CURL* easy, CURLcode code) {
    Job* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
    if (!raw) return;
    auto it = active.find(raw->req.id);
    if (it == active.end()) return;
    auto job = std::move(it->second);
    active.erase(it);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        job->result.status = static_cast<int>(status);
    } else {
        job->result.transportError = true;
        if (!job->abortReason.empty()) job->result.errorMessage = job->abortReason;
        else if (code == CURLE_FILESIZE_EXCEEDED) job->result.errorMessage = bodyTooLarge(job->cap);
        else job->result.errorMessage = job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(code);
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    job->easy = nullptr;
    deliver(std::move(job));
}

void CurlTransport::Impl::deliver(std::unique_ptr<Job> job) {
    if (!job->closeFile() && !job->result.transportError) {
        job->result.transportError = true;
        job->result.errorMessage = "cannot write " + job->req.bodyFile;
    }
    if (job->result.transportError) {
        job->result.status = 0;
        job->result.body.clear();
    }
    const RequestId id = job->req.id;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!live.erase(id)) return;   // dropped meanwhile
        due.erase(id);
        ++delivering;
        changed.notify_all();
    }
    // Counted out even if `done` throws, or every waitIdle would run to its
    // deadline.
    struct Delivered {
        Impl& impl;
        ~Delivered() {
            std::lock_guard<std::mutex> lock(impl.mutex);
            --impl.delivering;
            impl.changed.notify_all();
        }
    } delivered{*this};
    // A cancel() arriving from here on finds the id gone and returns; the
    // caller drops any completion that still reaches it.
    job->result.id = id;
    // The caller's callback has had its one call even when it throws; the
    // worker goes on with the other transfers.
    try {
        if (job->isProbe) {
            if (job->probeDone) job->probeDone(!job->result.transportError);
        } else if (job->done) {
            job->done(std::move(job->result));
        }
    } catch (...) {
    }
}

// Fails a transfer whose handling threw (memory running out): its caller
// hears of it when possible, and a cancel() of it never waits in vain.
void CurlTransport::Impl::rescue(RequestId id) {
    try {
        abandon(id, "transfer failed: out of memory");
    } catch (...) {
    }
    forget(id);
}

void CurlTransport::Impl::step() {
    std::deque<Command> batch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        batch.swap(incoming);
    }
    for (auto& c : batch) {
        try {
            if (c.kind == Command::Start) begin(std::move(c.job));
            else drop(c.id);
        } catch (...) {
            rescue(c.id);
        }
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        const RequestId id = raw ? raw->req.id : 0;
        try {
            finish(msg->easy_handle, msg->data.result);
        } catch (...) {
            rescue(id);
        }
    }
}

void CurlTransport::Impl::run() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) break;
        }
        // Nothing thrown may end the process from this thread.
        try {
            step();
        } catch (...) {
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: drop everything without calling back.
    std::vector<RequestId> ids;
    for (auto& [id, job] : active) ids.push_back(id);
    for (RequestId id : ids) drop(id);
    std::lock_guard<std::mutex> lock(mutex);
    incoming.clear();
    live.clear();
    due.clear();
    changed.notify_all();
}

// --- public side ----------------------------------------------------------------

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
    globalInit();
    impl_->multi = curl_multi_init();
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
}

void CurlTransport::start(TransportRequest request, Done done, Progress progress) {
    auto job = std::make_unique<Job>();
    const RequestId id = request.id;
    job->req = std::move(request);
    job->done = std::move(done);
    job->progress = std::move(progress);
    impl_->submit(Command{Command::Start, id, std::move(job)});
}

void CurlTransport::probe(RequestId id, std::string host, int port, double timeoutMs, ProbeDone done) {
    auto job = std::make_unique<Job>();
    job->isProbe = true;
    job->req.id = id;
    job->req.timeoutMs = timeoutMs;
    const bool v6 = host.find(':') != std::string::npos && host.front() != '[';
    job->probeUrl = "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
    job->probeDone = std::move(done);
    impl_->submit(Command{Command::Start, id, std::move(job)});
}

void CurlTransport::cancel(RequestId id) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    if (!impl_->live.count(id) || impl_->stopping) return;
    impl_->incoming.push_back(Command{Command::Cancel, id, nullptr});
    curl_multi_wakeup(impl_->multi);
    impl_->changed.wait(lock, [&] { return !impl_->live.count(id) || impl_->stopping; });
}

bool CurlTransport::waitIdle() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // Nothing new starts while the loop thread waits here, so the latest due
    // time can only come nearer.
    auto latest = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (const auto& [id, t] : impl_->due) latest = std::max(latest, t);
    return impl_->changed.wait_until(lock, latest, [&] {
        return (impl_->live.empty() && impl_->delivering == 0) || impl_->stopping;
    });
}

} // namespace tav::net
