#pragma once
// Asynchronous HTTP for the app, on top of a Transport.
//
// request(url, method, listener, params) returns at once with an id; the
// listener is called later on the loop thread (through Loop::post), once, with
// the final completion (phase "ended"), or also with "progress" events when
// params.progress asks for them. Meanings of a completion:
//  - transport failure (time-out, DNS, connect, TLS, reset, a refused file
//    name): isError true, status 0, empty response and no headers;
//  - any HTTP reply: isError false and its status (404 is not an error);
//  - url is byte for byte the string requested.
// A cancelled request never calls its listener; a request bound to an owner
// is cancelled once the owner is gone (checked every frame and again right
// before delivery).
//
// Downloads (params.responseFile) go to ".dl-<random>-<name>" in the same
// directory (created exclusively, mode 0600, never through a link) and are
// renamed into place only when the reply is complete with status 200 and
// params.accept (if any) approves the bytes; otherwise the temporary file is
// removed and the previous file is left untouched. A moved file is stamped
// with the file system clock's wall time. The completion names the final
// file and directory either way; its response text is empty.
//
// Reply bodies are capped (params.maxBytes; by default 8 MiB in memory and
// 32 MiB for a file): a longer reply fails as a transport failure with
// errorMessage "reply larger than N bytes", so an endless or huge reply never
// exhausts memory or disk.
//
// Form bodies are encoded as name=value pairs joined by "&" with values
// percent-encoded, and send "Content-Type: application/x-www-form-urlencoded"
// (replacing any Content-Type the caller gave); no other header is added.
//
// Http lives on the loop thread and must be destroyed before its Loop; its
// destructor cancels every request still running.

#include "platform/fs/FileSystem.h"
#include "platform/loop/Bindable.h"
#include "platform/loop/Loop.h"
#include "platform/net/Completion.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/Transport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tav::net {

struct ResponseFile {
    std::string name;
    fs::Dir dir = fs::Dir::Documents;
};

struct RequestParams {
    Headers headers;
    std::optional<FormFields> form;      // a form body (wins over body)
    std::optional<std::string> body;     // a raw body, sent as given
    double timeoutSeconds = 30;
    // Most bytes of the reply body; 0 or less: kDefaultMaxReplyBytes in
    // memory, kDefaultMaxDownloadBytes for a responseFile.
    std::int64_t maxBytes = 0;
    std::optional<ResponseFile> responseFile;
    // Downloads only: the file is moved into place only when this approves
    // the downloaded bytes. Runs on the loop thread.
    std::function<bool(const std::string& bytes)> accept;
    std::weak_ptr<const Bindable> owner;
    bool progress = false;
    bool followRedirects = false;
};


class Http {
public:
    Http(Loop& loop, std::shared_ptr<Transport> transport);
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // The instance the runtime installed (may be null).
    static Http* current();
    static void setCurrent(Http* http);

    // method: "GET", "POST", "PUT", "DELETE", "HEAD". Never calls the
    // listener before returning.
    RequestId request(const std::string& url, const std::string& method, Listener listener,
                      RequestParams params = {});
    // True when the id was running; its listener will not be called.
    bool cancel(RequestId id);
    void cancelAll();
    std::size_t inFlight() const;

    Transport& transport() { return *transport_; }

    // Removes temporary files of writes and downloads in `dir` left by an
    // earlier run (one that ended mid-transfer), sparing this instance's
    // running downloads (FileSystem::removeLeftovers). Returns how many were
    // removed.
    int removeLeftovers(fs::Dir dir);

    struct State;

private:
    Loop& loop_;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<State> state_;
    ListenerId sweep_ = 0;
};

} // namespace tav::net
