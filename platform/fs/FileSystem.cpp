#include "platform/fs/FileSystem.h"

#include <filesystem>
#include <system_error>

namespace tav::fs {

namespace {
FileSystem* g_current = nullptr;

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

FileSystem::FileSystem(Roots roots, const Clock* clock) : roots_(std::move(roots)), clock_(clock) {
    std::error_code ec;
    for (const auto* p : {&roots_.documents, &roots_.caches, &roots_.temporary})
        if (!p->empty()) std::filesystem::create_directories(*p, ec);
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
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!plainSegment(seg)) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> FileSystem::path(Dir d, const std::string& name) const {
    if (!validName(d, name)) return std::nullopt;
    return root(d) + "/" + name;
}

} // namespace tav::fs
