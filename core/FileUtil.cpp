/*
 * Forwards whole-file operations to the current file system, looked up afresh on every call. When
 * there is none, the calls answer false, nothing or an empty list, so a caller can't tell that
 * case from a failed operation.
 */
#include "core/FileUtil.h"

#include "platform/text/Date.h"

// Thin forwarding to the platform's file layer, which validates names, writes
// atomically and stamps times on the app's clock.

namespace tavrin::files {

namespace {
tav::fs::FileSystem* fsys() { return tav::fs::FileSystem::current(); }
} // namespace

std::optional<std::string> read(Dir dir, const std::string& name) {
    return fsys() ? fsys()->read(dir, name) : std::nullopt;
}
bool writeAtomic(Dir dir, const std::string& name, const std::string& content, Sync sync) {
    return fsys() && fsys()->write(dir, name, content, sync);
}
bool append(Dir dir, const std::string& name, const std::string& content, Sync sync) {
    return fsys() && fsys()->append(dir, name, content, sync);
}
bool remove(Dir dir, const std::string& name) { return fsys() && fsys()->remove(dir, name); }
bool exists(Dir dir, const std::string& name) { return fsys() && fsys()->exists(dir, name); }
bool isDirectory(Dir dir, const std::string& name) { return fsys() && fsys()->isDirectory(dir, name); }
std::optional<double> modificationTime(Dir dir, const std::string& name) {
    return fsys() ? fsys()->modificationTime(dir, name) : std::nullopt;
}
bool setModificationTime(Dir dir, const std::string& name, double seconds) {
    return fsys() && fsys()->setModificationTime(dir, name, seconds);
}
std::optional<std::uintmax_t> size(Dir dir, const std::string& name) {
    return fsys() ? fsys()->size(dir, name) : std::nullopt;
}
std::vector<std::string> list(Dir dir) {
    if (!fsys()) return {};
    // A listing that failed and a directory without files both come back as an empty list.
    return fsys()->list(dir).value_or(std::vector<std::string>{});
}

std::optional<std::string> moveAside(Dir dir, const std::string& name) {
    auto* f = fsys();
    if (!f || !f->exists(dir, name)) return std::nullopt;
    const std::string base = name + ".damaged-" + tav::text::formatUtc("%Y%m%d-%H%M%S", f->nowSeconds());
    // The first try is the plain dated name; n = 2 to 99 append "-2" to "-99", so files moved
    // within the same second get different names. With all 99 taken, the file stays where it is.
    for (int n = 1; n < 100; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (f->exists(dir, target)) continue;
        if (f->move(dir, name, dir, target)) return target;
        // Only a taken name leads to another try; a refused move ends the search.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavrin::files
