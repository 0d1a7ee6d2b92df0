#pragma once
// The record a request's listener receives (see platform/net/Http.h for what
// each field means in each outcome), in a header of its own so code that only
// passes completions along need not include the HTTP client.

#include "platform/fs/FileSystem.h"
#include "platform/net/Transport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tav::net {

struct Completion {
    std::string name = "networkRequest";
    std::string phase = "ended";          // or "progress"
    RequestId requestId = 0;
    bool isError = false;
    int status = 0;                       // 0: no HTTP reply
    std::string response;                 // in-memory replies
    std::string responseFile;             // downloads: the final name...
    std::optional<fs::Dir> responseDir;   // ...and its directory
    bool fileWritten = false;             // downloads: the file was replaced
    std::string url;
    std::string errorMessage;             // why, for logs (failures and refused files)
    Headers responseHeaders;
    std::int64_t bytesTransferred = 0;
    std::int64_t bytesEstimated = -1;
};

using Listener = std::function<void(const Completion&)>;

} // namespace tav::net
