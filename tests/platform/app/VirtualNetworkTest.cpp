// libcurl on the virtual clock: the network takes no virtual time. A reply
// that takes wall time to come still arrives within a frame of loop time of
// its request, and a server that never answers fails the request as a
// time-out, also within a frame.
#include "platform/app/Runtime.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tav;

namespace {

// A one-route HTTP server on 127.0.0.1: replies "ok" after `delayMs` of wall
// time, or never (holding the connection open) when delayMs < 0.
class SlowServer {
public:
    explicit SlowServer(int delayMs) : delayMs_(delayMs) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int c : held_) ::close(c);
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/slow"; }
    int port() const { return port_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            if (delayMs_ < 0) {
                held_.push_back(c);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            [[maybe_unused]] auto w = ::write(c, reply, sizeof reply - 1);
            ::close(c);
        }
    }
    int delayMs_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::thread thread_;
};

struct Seen {
    double at = -1;   // loop time of the completion
    bool isError = false;
    int status = 0;
    std::string response, errorMessage;
};

double wallMsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

TEST(VirtualNetwork, ARequestMadeByATimerIsAnsweredWithinAFrameOfLoopTime) {
    struct Case {
        const char* what;
        int serverDelayMs;
        double timeoutSeconds;
        bool isError;
        int status;
    } cases[] = {
        {"a reply that takes 300 ms of wall time", 300, 30, false, 200},
        {"a server that never answers", -1, 0.4, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlowServer server(c.serverDelayMs);
        ASSERT_GT(server.port(), 0);
        RuntimeOptions o;
        o.pangoText = false;
        o.realNetwork = true;   // on the virtual clock (the default)
        Runtime rt(o);
        Seen seen;
        double askedAt = -1;
        rt.loop().setTimer(1000, [&] {
            askedAt = rt.loop().now();
            net::RequestParams p;
            p.timeoutSeconds = c.timeoutSeconds;
            rt.http().request(server.url(), "GET", [&](const net::Completion& done) {
                seen = {rt.loop().now(), done.isError, done.status, done.response, done.errorMessage};
            }, p);
        });
        const auto wall0 = std::chrono::steady_clock::now();
        rt.step(1100);
        ASSERT_DOUBLE_EQ(askedAt, 1000);
        ASSERT_GE(seen.at, 0) << "the completion arrived during the step";
        EXPECT_LE(seen.at - askedAt, Loop::kFrameMs + 1e-6) << "no virtual time passed for the network";
        EXPECT_EQ(seen.isError, c.isError) << seen.errorMessage;
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.response, c.isError ? "" : "ok");
        if (c.isError) {
            EXPECT_NE(seen.errorMessage.find("imed out"), std::string::npos) << seen.errorMessage;
        }
        // It was waited for in wall time: the server's delay, or the time-out.
        EXPECT_GE(wallMsSince(wall0), c.isError ? 400 : 300);
        EXPECT_EQ(rt.http().inFlight(), 0u);
    }
}

} // namespace
