#pragma once
// The one way the app downloads a JSON reply into a file.
//
// A download is moved into place only when the reply completed with status
// 200 and its bytes decode to the expected shape (an object or a list);
// the shape check is the download's accept check, so a short, undecodable
// or wrong-shaped reply never replaces the stored copy. A request may carry
// a "still wanted" test (for example: the account it was made for is still
// the current one); when that fails at completion the file is not moved and
// the listener is not called at all.
//
// The listener gets ok = true only for a download that was written under
// the expected name; every other end (transport error, other status, shape
// refused) gives ok = false with the completion for diagnosis.

#include "platform/fs/FileSystem.h"
#include "platform/net/Http.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

enum class JsonShape { Object, List };

// A further check of the decoded reply (for example: an object with a
// `subjects` list).
using JsonAccept = std::function<bool(const nlohmann::json& value)>;

// True when `bytes` is one JSON text of that shape (that `accepts`, if any).
bool jsonHasShape(const std::string& bytes, JsonShape shape, const JsonAccept& accepts = nullptr);
// The accept check of a download: long enough and of that shape.
std::function<bool(const std::string& bytes)> acceptJson(JsonShape shape, std::size_t minBytes = 0,
                                                         JsonAccept accepts = nullptr);

struct JsonDownload {
    std::string url;
    std::string fileName;
    tav::fs::Dir dir = tav::fs::Dir::Documents;
    JsonShape shape = JsonShape::Object;
    double timeoutSeconds = 30;
    // Replies shorter than this are refused like a wrong shape.
    std::size_t minBytes = 0;
    // Refused like a wrong shape when it answers false.
    JsonAccept accepts;
    // Checked before the file is moved and again before the listener runs.
    std::function<bool()> stillWanted;
};

using JsonDownloadListener = std::function<void(bool ok, const tav::net::Completion& completion)>;

// Starts the download on the app's Http (core/Backend.h). Returns the
// request id, or 0 when there is no Http or the file name is refused (the
// listener is then not called).
tav::net::RequestId downloadJson(const JsonDownload& download, JsonDownloadListener listener);

} // namespace tavrin
