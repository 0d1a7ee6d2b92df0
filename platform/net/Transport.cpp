/*
 * Helpers for transports and their callers: request ids, the reply cap with its error text, and
 * body file creation.
 */
#include "platform/net/Transport.h"

#include "platform/fs/FileSystem.h"

#include <atomic>

namespace tav::net {

RequestId newRequestId() {
    static std::atomic<RequestId> next{1};
    // Atomic, so concurrent callers on different threads get different ids.
    return next.fetch_add(1);
}

std::int64_t bodyCap(const TransportRequest& request) {
    if (request.maxBodyBytes > 0) return request.maxBodyBytes;
    return request.bodyFile.empty() ? kDefaultMaxReplyBytes : kDefaultMaxDownloadBytes;
}

std::string bodyTooLarge(std::int64_t cap) { return "reply larger than " + std::to_string(cap) + " bytes"; }

int createBodyFile(const std::string& path) { return fs::createNewFile(path); }

} // namespace tav::net
