#include "platform/net/Transport.h"

#include <atomic>

namespace tav::net {

RequestId newRequestId() {
    static std::atomic<RequestId> next{1};
    return next.fetch_add(1);
}

} // namespace tav::net
