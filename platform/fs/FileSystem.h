#pragma once
// The four directories of the app and the rule for names inside them.
// Writable directories (documents, caches, temporary) take plain file names
// only: "/", "\\", "..", NUL and the empty name are refused, never resolved.
// The resource directory also takes relative sub-paths of plain segments
// ("txt/subjects.json") and is read-only.

#include <optional>
#include <string>

namespace tav {
class Clock;
}

namespace tav::fs {

enum class Dir { Documents, Caches, Temporary, Resources };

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
    // Full path of name in d, or nullopt when the name is refused.
    std::optional<std::string> path(Dir d, const std::string& name) const;

private:
    Roots roots_;
    const Clock* clock_;
};

} // namespace tav::fs
