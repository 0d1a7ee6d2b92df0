/*
 * Downloads JSON through two gates: the accept check judges the reply's bytes, then the completion
 * callback judges how the request ended and tells the listener.
 */
#include "core/JsonDownload.h"

#include "core/Backend.h"
#include "core/Records.h"

namespace tavrin {

bool jsonHasShape(const std::string& bytes, JsonShape shape, const JsonAccept& accepts) {
    auto value = parseReplyText(bytes);
    if (!value) return false;
    if (!(shape == JsonShape::Object ? value->is_object() : value->is_array())) return false;
    return !accepts || accepts(*value);
}

std::function<bool(const std::string&)> acceptJson(JsonShape shape, std::size_t minBytes, JsonAccept accepts) {
    return [shape, minBytes, accepts = std::move(accepts)](const std::string& bytes) {
        // The length is tested first, so a reply that is too short is not parsed.
        return bytes.size() >= minBytes && jsonHasShape(bytes, shape, accepts);
    };
}

tav::net::RequestId downloadJson(const JsonDownload& d, JsonDownloadListener listener) {
    auto* http = tav::net::Http::current();
    if (!http || !tav::fs::FileSystem::validName(d.dir, d.fileName)) return 0;
    tav::net::RequestParams params;
    params.timeoutSeconds = d.timeoutSeconds;
    params.responseFile = tav::net::ResponseFile{d.fileName, d.dir};
    // Copied out of d because the callbacks can run after this call has returned and the caller's
    // record is gone.
    auto wanted = d.stillWanted;
    auto check = acceptJson(d.shape, d.minBytes, d.accepts);
    params.accept = [wanted, check](const std::string& bytes) {
        if (wanted && !wanted()) return false;
        return check(bytes);
    };
    auto name = d.fileName;
    auto dir = d.dir;
    return http->request(
        d.url, "GET",
        [listener = std::move(listener), wanted, name, dir](const tav::net::Completion& c) {
            // Completions of other phases are passed over, so they don't reach the listener as
            // failures.
            if (c.phase != "ended") return;
            // Asked again because the answer may have changed since the accept check.
            if (wanted && !wanted()) return;
            // Status 200 alone is not enough: the file must also be written under the requested
            // name and directory.
            bool ok = !c.isError && c.status == 200 && c.fileWritten && c.responseFile == name &&
                      c.responseDir == dir;
            if (listener) listener(ok, c);
        },
        std::move(params));
}

} // namespace tavrin
