#pragma once
// The four directories of the app and the rule for names inside them.
// Writable directories (documents, caches, temporary) take plain file names
// only: "/", "\\", "..", NUL and the empty name are refused, never resolved.
// The resource directory also takes relative sub-paths of plain segments
// ("txt/subjects.json") and is read-only. The rule is on names, not on what
// the file is: a symbolic link put into a writable directory from outside
// the app is followed by reads (writes replace the link itself, appends
// refuse it). Nothing of the app makes links, and downloads only ever create
// plain files, so only someone who can already write the data directory
// could.
//
// Only regular files are read or appended to: a FIFO, a device or a socket
// in place of a stored file is refused at once (opened without blocking),
// never waited on or read for ever.
//
// The data is personal: the writable directories are made (and kept) 0700
// and every file the layer creates is 0600.
//
// File operations take a directory and a name, never a path. A refused name
// or directory, or a failing system call, answers false / nullopt and leaves
// a short reason in lastError() (per thread); nothing throws.
// Writes are atomic: the bytes go to a temporary file in the same directory
// which is then renamed over the old one, so a failed write leaves the old
// file as it was. Temporary files get unguessable names (64 random bits) and
// are created exclusively, never through an existing file or link. A write
// can be made durable: the file is flushed to disk before the rename and the
// directory after it, so the new file survives a power cut (at the price of
// a disk flush; see bench/fs_bench.cpp). Every file the layer writes is
// stamped with the clock's wall time, and modification times are read back
// in the same seconds since 1970, so cache ages hold under a virtual clock.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tav {
class Clock;
}

namespace tav::fs {

enum class Dir { Documents, Caches, Temporary, Resources };

// Whether an atomic write waits for the disk (see the top of this file).
enum class Sync { None, Durable };

const char* dirName(Dir d);   // "documents", "caches", "temporary", "resources"

struct Roots {
    std::string documents;
    std::string caches;
    std::string temporary;
    std::string resources;
    // documents/, caches/ and tmp/ under dataDir; resources as given.
    static Roots under(const std::string& dataDir, const std::string& resourcesDir);
};

class FileSystem {
public:
    // Creates the writable directories when missing. `clock` stamps and reads
    // modification times (may be null: the system's time is used then).
    FileSystem(Roots roots, const Clock* clock);

    static FileSystem* current();
    static void setCurrent(FileSystem* fs);

    const Roots& roots() const { return roots_; }
    const std::string& root(Dir d) const;
    const Clock* clock() const { return clock_; }

    // True when `name` is acceptable in `d` (see the rule above).
    static bool validName(Dir d, const std::string& name);
    // Full path of name in d, or nullopt when the name is refused or d has no
    // directory.
    std::optional<std::string> path(Dir d, const std::string& name) const;

    // --- file operations ---------------------------------------------------
    // The whole file, or nullopt when missing, unreadable or refused.
    std::optional<std::string> read(Dir d, const std::string& name) const;
    // Lines without their "\n" (or "\r\n"); a last line without a newline
    // counts, a trailing newline adds no empty line.
    std::optional<std::vector<std::string>> readLines(Dir d, const std::string& name) const;
    // Atomic replace (temporary file, stamped, then renamed into place).
    bool write(Dir d, const std::string& name, const std::string& bytes, Sync sync = Sync::None);
    // Appends (creating the file when missing), then stamps. Not atomic: a
    // failure may leave part of the bytes appended, never loses the old ones.
    // A link or a non-regular file under the name is refused. Durable: the
    // file is flushed before the call returns (and the directory, when the
    // append created the file).
    bool append(Dir d, const std::string& name, const std::string& bytes, Sync sync = Sync::None);
    // Removes a file. False when it did not exist.
    bool remove(Dir d, const std::string& name);
    // Names in a directory (or in a sub-directory of the resources), sorted;
    // temporary files of unfinished writes and downloads are left out.
    std::optional<std::vector<std::string>> list(Dir d, const std::string& subdir = "") const;
    bool exists(Dir d, const std::string& name) const;
    bool isDirectory(Dir d, const std::string& name) const;
    std::optional<std::uintmax_t> size(Dir d, const std::string& name) const;
    // Seconds since 1970 (fractional) on the clock's base.
    std::optional<double> modificationTime(Dir d, const std::string& name) const;
    bool setModificationTime(Dir d, const std::string& name, double seconds);
    // Stamps a file with the clock's wall time now (for files written by
    // others into a writable directory, e.g. a finished download).
    bool touch(Dir d, const std::string& name);
    // Removes everything inside a writable directory; the directory stays.
    bool removeContents(Dir d);
    // Copies into a writable directory (atomic at the target, stamped).
    bool copy(Dir from, const std::string& fromName, Dir to, const std::string& toName);
    // Moves between writable directories (rename, or copy and remove when
    // they are on different file systems). The time stamp travels along.
    bool move(Dir from, const std::string& fromName, Dir to, const std::string& toName);

    // --- temporary files ------------------------------------------------------
    // Writes use ".tmp-write-<random>", downloads ".dl-<random>-<name>".
    static std::string writeTempName();
    static std::string downloadTempName(const std::string& name);
    static bool isTemporaryName(const std::string& name);
    // Removes the temporary files that writes and downloads killed half-way
    // (a crash, a kill, a power cut) left in the writable directories, or in
    // one of them; real files are never touched. `spare` holds full paths
    // still in use (running downloads; see Http::removeLeftovers). Meant for
    // start-up. Returns how many were removed.
    int removeLeftovers(const std::vector<std::string>& spare = {});
    int removeLeftovers(Dir d, const std::vector<std::string>& spare = {});

    // How many files this layer has flushed to disk so far (durable writes
    // and appends): what a caller can check its durable writes by.
    std::uint64_t flushedFiles() const { return flushed_; }

    // The reason of the last failed operation on this thread.
    static const std::string& lastError();

    // Wall seconds now: the clock's, or the system's without one.
    double nowSeconds() const;

private:
    std::optional<std::string> writablePath(Dir d, const std::string& name) const;
    std::optional<std::string> readablePath(Dir d, const std::string& name) const;
    bool stampPath(const std::string& p, double seconds) const;
    bool writeFile(const std::string& dir, const std::string& p, const std::string& bytes, Sync sync);

    Roots roots_;
    const Clock* clock_;
    std::uint64_t flushed_ = 0;
};

// Creates `path` for writing: a new regular file of mode 0600, never an
// existing file and never through a symbolic link (O_CREAT | O_EXCL |
// O_NOFOLLOW). Returns the descriptor, or -1 with errno set.
int createNewFile(const std::string& path);
// Writes all of `bytes` to fd (short writes and EINTR retried); false on the
// first failure, errno set.
bool writeAll(int fd, const std::string& bytes);

} // namespace tav::fs
