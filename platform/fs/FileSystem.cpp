/*
 * Reads, writes, lists and removes files under four root directories, addressed by directory and
 * checked name instead of a free path. File operations get their path from readablePath() or
 * writablePath(), which also refuses the resource directory, and a failure leaves its reason in a
 * per-thread string for lastError(). Whole-file writes go to a temporary name in the target
 * directory and are then renamed into place, so a reader finds the old contents or the new, not a
 * mixture. The prefixes of temporary names let list() hide them and removeLeftovers() delete them.
 */
#include "platform/fs/FileSystem.h"

#include "platform/loop/Clock.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tav::fs {

namespace {
FileSystem* g_current = nullptr;
// Per thread, so a failure elsewhere cannot overwrite the reason. Success does not clear it: it
// has meaning only straight after a call that failed.
thread_local std::string t_lastError;
std::atomic<unsigned> g_tempCounter{0};
const char kWritePrefix[] = ".tmp-write-";
const char kDownloadPrefix[] = ".dl-";
constexpr mode_t kDirMode = 0700;
constexpr mode_t kFileMode = 0600;

// Always returns false, so that callers can record the reason and return in one statement.
bool fail(std::string reason) {
    t_lastError = std::move(reason);
    return false;
}

// Uses errno, so it must run before another call can change it.
std::string sysError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

timespec toTimespec(double seconds) {
    // Rounding down, not towards zero, keeps the nanoseconds from going negative for times before
    // 1970: -1.25 becomes -2 s plus 750000000 ns.
    const double whole = std::floor(seconds);
    timespec t{};
    t.tv_sec = static_cast<time_t>(whole);
    // A tiny negative time such as -1e-20 leaves a fraction that rounds to a full second; the cap
    // keeps the value within the range the kernel accepts.
    t.tv_nsec = std::min(static_cast<long>((seconds - whole) * 1e9), 999999999L);
    return t;
}

// 64 bits from the kernel's random source, as 16 hex digits. Should it ever
// fail, a mix of time, process and counter still gives distinct names (the
// exclusive create then refuses any planted file).
std::string randomHex() {
    std::uint64_t v = 0;
    // Fails at once instead of waiting when the random source is not ready yet. A short read
    // counts as failure too.
    if (::getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
        v = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        v ^= (static_cast<std::uint64_t>(::getpid()) << 40) ^ (static_cast<std::uint64_t>(g_tempCounter++) << 20);
    }
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the right, lowest four bits first, so leading zeros stay: 0x2f becomes fourteen
    // zeros and "2f".
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = digits[v & 15];
    return out;
}

// Makes each missing directory of `path` (0700) and gives the last one
// mode 0700 even when it existed.
void makePrivateDirectory(const std::string& path) {
    // Starts at index 1 to step over a leading slash: "/a/b" makes "/a", then "/a/b", where
    // substr() with npos takes the whole path.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // Another error than EEXIST, say a read-only parent, does not matter when the directory is
        // already there. Otherwise the deeper ones cannot be made either, so it gives up.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), kDirMode) != 0 && errno != EEXIST) {
            struct stat st {};
            if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
        }
        if (slash == std::string::npos) break;
    }
    struct stat st {};
    // The mask includes the setuid, setgid and sticky bits, so the mode must be exactly 0700 to be
    // left as it is.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) != kDirMode)
        ::chmod(path.c_str(), kDirMode);
}

// Flushes a directory's entries (a rename in it) to disk.
bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Accepts a single name that cannot lead out of its directory. A NUL would cut the path short in
// the system calls. ".." is refused anywhere, so "a..b" fails as well.
bool plainSegment(const std::string& s) {
    if (s.empty() || s == "." || s == "..") return false;
    for (char c : s)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return s.find("..") == std::string::npos;
}
} // namespace

const char* dirName(Dir d) {
    switch (d) {
        case Dir::Documents: return "documents";
        case Dir::Caches: return "caches";
        case Dir::Temporary: return "temporary";
        case Dir::Resources: return "resources";
    }
    return "?";
}

Roots Roots::under(const std::string& dataDir, const std::string& resourcesDir) {
    Roots r;
    r.documents = dataDir + "/documents";
    r.caches = dataDir + "/caches";
    r.temporary = dataDir + "/tmp";
    r.resources = resourcesDir;
    return r;
}

// write() may take only part of the bytes, so it goes on from where the last call stopped. A
// result of 0 counts as failure, or the loop might never end. On false, some bytes may already be
// written.
bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// O_EXCL makes this fail with EEXIST if anything has the name, even a dangling link. Returns a
// descriptor the caller must close, or -1 with errno set.
int createNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
}

// A null clock means system time. Empty roots are skipped, and the resource directory is not
// created or changed.
FileSystem::FileSystem(Roots roots, const Clock* clock) : roots_(std::move(roots)), clock_(clock) {
    for (const auto* p : {&roots_.documents, &roots_.caches, &roots_.temporary})
        if (!p->empty()) makePrivateDirectory(*p);
}

FileSystem* FileSystem::current() { return g_current; }
void FileSystem::setCurrent(FileSystem* fs) { g_current = fs; }

const std::string& FileSystem::root(Dir d) const {
    switch (d) {
        case Dir::Documents: return roots_.documents;
        case Dir::Caches: return roots_.caches;
        case Dir::Temporary: return roots_.temporary;
        case Dir::Resources: return roots_.resources;
    }
    return roots_.documents;
}

bool FileSystem::validName(Dir d, const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (d != Dir::Resources) return plainSegment(name);
    // Resources: relative path of plain segments.
    if (name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    // "img/a.png" is checked as "img" and "a.png"; "img//a.png" fails on the empty segment between
    // the slashes.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!plainSegment(seg)) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

// Unlike readablePath(), records no reason when it refuses.
std::optional<std::string> FileSystem::path(Dir d, const std::string& name) const {
    if (!validName(d, name) || root(d).empty()) return std::nullopt;   // never "/name"
    return root(d) + "/" + name;
}

// --- file operations ---------------------------------------------------------

const std::string& FileSystem::lastError() { return t_lastError; }

double FileSystem::nowSeconds() const {
    if (clock_) return clock_->wallSeconds();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Same checks as path(), each with its own reason. It does not look at the disk, so the file may
// be missing.
std::optional<std::string> FileSystem::readablePath(Dir d, const std::string& name) const {
    if (!validName(d, name)) {
        fail(std::string("refused name in ") + dirName(d) + ": \"" + name + "\"");
        return std::nullopt;
    }
    if (root(d).empty()) {
        fail(std::string("no ") + dirName(d) + " directory");
        return std::nullopt;
    }
    return root(d) + "/" + name;
}

std::optional<std::string> FileSystem::writablePath(Dir d, const std::string& name) const {
    if (d == Dir::Resources) {
        fail("the resource directory is read-only");
        return std::nullopt;
    }
    return readablePath(d, name);
}

bool FileSystem::stampPath(const std::string& p, double seconds) const {
    // Infinity and NaN have no valid conversion to time_t.
    if (!std::isfinite(seconds)) return fail("bad time for " + p);
    // The first entry is the access time, the second the modification time; both get the same
    // value.
    const timespec times[2] = {toTimespec(seconds), toTimespec(seconds)};
    if (::utimensat(AT_FDCWD, p.c_str(), times, 0) != 0) return fail(sysError("cannot stamp", p));
    return true;
}

std::optional<std::string> FileSystem::read(Dir d, const std::string& name) const {
    auto p = readablePath(d, name);
    if (!p) return std::nullopt;
    // Without blocking: opening a FIFO would wait for a writer for ever.
    int fd = ::open(p->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(sysError("cannot open", *p));
        return std::nullopt;
    }
    struct stat st {};
    // Checks the open descriptor, not the name, so the file tested is the one read even if the
    // name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail("not a file: " + *p);
        return std::nullopt;
    }
    std::string out;
    // Growing the string can throw; the handler closes the descriptor, which nothing else would
    // do.
    try {
        // The size is only a hint for the allocation. The loop reads to end of file, so a file
        // that grows meanwhile is not cut at the old size.
        if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                // Recorded before close(), which could change errno.
                fail(sysError("cannot read", *p));
                ::close(fd);
                return std::nullopt;
            }
            if (n == 0) break;
            out.append(buf, static_cast<std::size_t>(n));
        }
    } catch (...) {
        ::close(fd);
        fail("out of memory reading " + *p);
        return std::nullopt;
    }
    ::close(fd);
    return out;
}

std::optional<std::vector<std::string>> FileSystem::readLines(Dir d, const std::string& name) const {
    auto text = read(d, name);
    if (!text) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Accepts "\n" and "\r\n" endings. "a\r\nb\n" gives "a" and "b", as the last newline starts no
    // further line, while "a\n\n" gives "a" and an empty line. An empty file gives an empty list,
    // not nullopt.
    while (start < text->size()) {
        std::size_t nl = text->find('\n', start);
        std::size_t end = nl == std::string::npos ? text->size() : nl;
        std::size_t len = end - start;
        if (len > 0 && (*text)[end - 1] == '\r') --len;
        lines.push_back(text->substr(start, len));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool FileSystem::write(Dir d, const std::string& name, const std::string& bytes, Sync sync) {
    auto p = writablePath(d, name);
    if (!p) return false;
    return writeFile(root(d), *p, bytes, sync);
}

// `p` must lie directly in `dir`: the temporary file is made there so that the rename stays within
// one directory, and that directory is the one flushed.
bool FileSystem::writeFile(const std::string& dir, const std::string& p, const std::string& bytes, Sync sync) {
    const double now = nowSeconds();
    // Checked before anything is created, so this failure leaves nothing to clean up.
    if (!std::isfinite(now)) return fail("bad time for " + p);
    std::string tmp;
    int fd = -1;
    // A clash of 64 random bits means a planted or foreign file: try anew.
    for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
        tmp = dir + "/" + writeTempName();
        fd = createNewFile(tmp);
        // Only a name clash can be cured by a new name; with any other error a retry would be
        // pointless.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(sysError("cannot create", tmp));
    bool ok = writeAll(fd, bytes);
    // Taken now, because the close and unlink below may change errno.
    std::string why = ok ? "" : sysError("cannot write", tmp);
    // Stamped before the rename: the file appears complete with its time.
    const timespec times[2] = {toTimespec(now), toTimespec(now)};
    if (ok && ::futimens(fd, times) != 0) {
        ok = false;
        why = sysError("cannot stamp", tmp);
    }
    // The contents must reach the disk before the rename does; otherwise a crash could leave the
    // final name on incomplete data.
    if (ok && sync == Sync::Durable) {
        if (::fsync(fd) == 0) {
            ++flushed_;
        } else {
            ok = false;
            why = sysError("cannot flush", tmp);
        }
    }
    // Closes on every path, but an error here counts only if nothing failed earlier, so the first
    // reason is the one reported.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = sysError("cannot close", tmp);
    }
    // Replaces an existing file in one step. Up to here the old file has not been touched, so any
    // earlier failure leaves it as it was.
    if (ok && ::rename(tmp.c_str(), p.c_str()) != 0) {
        ok = false;
        why = sysError("cannot rename onto", p);
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(why);
    }
    // The new file is in place; a failed flush of the directory only means
    // the rename may not yet be on disk, which is reported.
    if (sync == Sync::Durable && !syncDirectory(dir)) return fail(sysError("cannot flush", dir));
    return true;
}

// Works on the file in place, unlike write(), so a failure part way can leave some of the new
// bytes behind.
bool FileSystem::append(Dir d, const std::string& name, const std::string& bytes, Sync sync) {
    auto p = writablePath(d, name);
    if (!p) return false;
    const double now = nowSeconds();
    if (!std::isfinite(now)) return fail("bad time for " + *p);
    // Must be asked before open(), which creates the file. It serves only to decide on the
    // directory flush at the end.
    const bool created = ::access(p->c_str(), F_OK) != 0;
    // Not through a link, and without blocking on a FIFO.
    int fd = ::open(p->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kFileMode);
    if (fd < 0) return fail(sysError("cannot open", *p));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a file: " + *p);
    }
    bool ok = writeAll(fd, bytes);
    std::string why = ok ? "" : sysError("cannot append to", *p);
    const timespec times[2] = {toTimespec(now), toTimespec(now)};
    if (ok && ::futimens(fd, times) != 0) {
        ok = false;
        why = sysError("cannot stamp", *p);
    }
    if (ok && sync == Sync::Durable) {
        if (::fsync(fd) == 0) {
            ++flushed_;
        } else {
            ok = false;
            why = sysError("cannot flush", *p);
        }
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = sysError("cannot close", *p);
    }
    if (!ok) return fail(why);
    // Only a new file adds a directory entry; for an existing one, flushing the file itself is
    // enough.
    if (sync == Sync::Durable && created && !syncDirectory(root(d))) return fail(sysError("cannot flush", root(d)));
    return true;
}

bool FileSystem::remove(Dir d, const std::string& name) {
    auto p = writablePath(d, name);
    if (!p) return false;
    // unlink() refuses directories, so this removes files and links only. A missing file is a
    // failure.
    if (::unlink(p->c_str()) != 0) return fail(sysError("cannot remove", *p));
    return true;
}

// Returns bare names, those of directories included, without temporary files. Only the resource
// directory may be listed below its root.
std::optional<std::vector<std::string>> FileSystem::list(Dir d, const std::string& subdir) const {
    std::string dir = root(d);
    if (!subdir.empty()) {
        if (d != Dir::Resources) {
            fail(std::string("no sub-directories in ") + dirName(d));
            return std::nullopt;
        }
        auto p = readablePath(d, subdir);
        if (!p) return std::nullopt;
        dir = *p;
    }
    if (dir.empty()) {
        fail(std::string("no ") + dirName(d) + " directory");
        return std::nullopt;
    }
    std::vector<std::string> names;
    try {
        std::error_code ec;
        std::filesystem::directory_iterator it(dir, ec), end;
        if (ec) {
            fail("cannot list " + dir + ": " + ec.message());
            return std::nullopt;
        }
        // A failed increment also ends the loop, as the iterator becomes `end`; the check of `ec`
        // afterwards tells an error from a finished listing.
        for (; it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            if (!isTemporaryName(n)) names.push_back(std::move(n));
        }
        if (ec) {
            fail("cannot list " + dir + ": " + ec.message());
            return std::nullopt;
        }
        // Directory order is unspecified, so sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
    } catch (const std::exception& e) {
        fail(std::string("cannot list ") + dir + ": " + e.what());
        return std::nullopt;
    }
    return names;
}

// True for directories too. stat() follows links, so a dangling link counts as missing. A plain
// "missing" records no reason; a refused name does.
bool FileSystem::exists(Dir d, const std::string& name) const {
    auto p = readablePath(d, name);
    if (!p) return false;
    struct stat st {};
    return ::stat(p->c_str(), &st) == 0;
}

bool FileSystem::isDirectory(Dir d, const std::string& name) const {
    auto p = readablePath(d, name);
    if (!p) return false;
    struct stat st {};
    return ::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uintmax_t> FileSystem::size(Dir d, const std::string& name) const {
    auto p = readablePath(d, name);
    if (!p) return std::nullopt;
    struct stat st {};
    if (::stat(p->c_str(), &st) != 0) {
        fail(sysError("cannot stat", *p));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        fail("not a file: " + *p);
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(st.st_size);
}

std::optional<double> FileSystem::modificationTime(Dir d, const std::string& name) const {
    auto p = readablePath(d, name);
    if (!p) return std::nullopt;
    struct stat st {};
    if (::stat(p->c_str(), &st) != 0) {
        fail(sysError("cannot stat", *p));
        return std::nullopt;
    }
    // Seconds with a fraction: 10 s and 500000000 ns give 10.5.
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

bool FileSystem::setModificationTime(Dir d, const std::string& name, double seconds) {
    auto p = writablePath(d, name);
    if (!p) return false;
    return stampPath(*p, seconds);
}

// The file must exist already; stamping does not create one.
bool FileSystem::touch(Dir d, const std::string& name) {
    auto p = writablePath(d, name);
    if (!p) return false;
    return stampPath(*p, nowSeconds());
}

bool FileSystem::removeContents(Dir d) {
    if (d == Dir::Resources) return fail("the resource directory is read-only");
    const std::string& dir = root(d);
    if (dir.empty()) return fail(std::string("no ") + dirName(d) + " directory");
    bool ok = true;
    try {
        std::error_code ec;
        std::vector<std::filesystem::path> entries;
        // Collects the entries before deleting any, since it is unspecified whether an open
        // iterator still sees entries removed meanwhile.
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        if (ec) return fail("cannot list " + dir + ": " + ec.message());
        for (const auto& e : entries) {
            std::filesystem::remove_all(e, ec);
            if (ec) {
                // Goes on with the other entries, so one stubborn file does not stop the rest;
                // lastError() then holds the last failure.
                ok = fail("cannot remove " + e.string() + ": " + ec.message());
                ec.clear();
            }
        }
    } catch (const std::exception& e) {
        return fail(std::string("cannot clear ") + dir + ": " + e.what());
    }
    return ok;
}

bool FileSystem::copy(Dir from, const std::string& fromName, Dir to, const std::string& toName) {
    // Checked first so that a refused target is reported without reading the source.
    if (!writablePath(to, toName)) return false;
    auto bytes = read(from, fromName);
    if (!bytes) return false;
    // The whole file passes through memory, and write() stamps the copy with the current time, not
    // the source's.
    return write(to, toName, *bytes);
}

bool FileSystem::move(Dir from, const std::string& fromName, Dir to, const std::string& toName) {
    auto src = writablePath(from, fromName);
    if (!src) return false;
    auto dst = writablePath(to, toName);
    if (!dst) return false;
    // Moving a file onto itself is a success as long as it exists.
    if (*src == *dst) return exists(from, fromName) || fail("cannot move " + *src + ": missing");
    struct stat st {};
    if (::stat(src->c_str(), &st) != 0) return fail(sysError("cannot move", *src));
    if (!S_ISREG(st.st_mode)) return fail("not a file: " + *src);
    // Within one file system a rename is enough: it replaces any existing target file and keeps
    // the modification time.
    if (::rename(src->c_str(), dst->c_str()) == 0) return true;
    if (errno != EXDEV) return fail(sysError("cannot move onto", *dst));
    // Different file systems: copy, keep the time, then drop the source.
    double mtime = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    if (!copy(from, fromName, to, toName)) return false;
    // copy() has just stamped the target with the current time, so the time read from the source
    // beforehand is put back.
    stampPath(*dst, mtime);
    ::unlink(src->c_str());
    return true;
}

// --- temporary files -----------------------------------------------------------

std::string FileSystem::writeTempName() { return kWritePrefix + randomHex(); }

// "map.bin" becomes ".dl-", 16 hex digits and "-map.bin": 21 characters more than the name itself.
std::string FileSystem::downloadTempName(const std::string& name) {
    return kDownloadPrefix + randomHex() + "-" + name;
}

bool FileSystem::isTemporaryName(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return name.rfind(kWritePrefix, 0) == 0 || name.rfind(kDownloadPrefix, 0) == 0;
}

// Entries of `spare` are full paths, root plus "/" plus name; bare names match nothing. Returns
// how many files were removed.
int FileSystem::removeLeftovers(const std::vector<std::string>& spare) {
    int removed = 0;
    for (Dir d : {Dir::Documents, Dir::Caches, Dir::Temporary}) removed += removeLeftovers(d, spare);
    return removed;
}

int FileSystem::removeLeftovers(Dir d, const std::vector<std::string>& spare) {
    if (d == Dir::Resources || root(d).empty()) return 0;
    std::vector<std::string> names;
    std::error_code ec;
    // As in removeContents(), names are gathered before anything is deleted. A listing error is
    // not reported; the names found so far are still handled.
    for (std::filesystem::directory_iterator it(root(d), ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (isTemporaryName(n)) names.push_back(std::move(n));
    }
    int removed = 0;
    for (const auto& n : names) {
        const std::string p = root(d) + "/" + n;
        if (std::find(spare.begin(), spare.end(), p) != spare.end()) continue;
        // lstat() looks at a link itself, not its target, so a link to a directory is not taken
        // for one, and unlink() removes just the link.
        struct stat st {};
        // A directory of that name is none of ours: left alone.
        if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(p.c_str()) == 0) ++removed;
    }
    return removed;
}

} // namespace tav::fs
