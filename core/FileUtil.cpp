#include "core/FileUtil.h"

#include "core/AppServices.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tavrin::files {

namespace sfs = std::filesystem;

namespace {
std::optional<std::string> pathOf(Dir dir, const std::string& name) {
    auto* fsys = tav::fs::FileSystem::current();
    if (!fsys) return std::nullopt;
    return fsys->path(dir, name);
}

void stamp(const std::string& path) {
    using namespace std::chrono;
    auto sys = system_clock::time_point(duration_cast<system_clock::duration>(duration<double>(nowSeconds())));
    std::error_code ec;
    sfs::last_write_time(path, file_clock::from_sys(sys), ec);
}
} // namespace

std::optional<std::string> read(Dir dir, const std::string& name) {
    auto p = pathOf(dir, name);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeAtomic(Dir dir, const std::string& name, const std::string& content) {
    if (dir == Dir::Resources) return false;
    auto p = pathOf(dir, name);
    if (!p) return false;
    std::string tmp = *p + ".tmp-write";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            sfs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    sfs::rename(tmp, *p, ec);
    if (ec) {
        sfs::remove(tmp, ec);
        return false;
    }
    stamp(*p);
    return true;
}

bool append(Dir dir, const std::string& name, const std::string& content) {
    if (dir == Dir::Resources) return false;
    auto p = pathOf(dir, name);
    if (!p) return false;
    std::ofstream out(*p, std::ios::binary | std::ios::app);
    if (!out) return false;
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    stamp(*p);
    return static_cast<bool>(out);
}

bool remove(Dir dir, const std::string& name) {
    if (dir == Dir::Resources) return false;
    auto p = pathOf(dir, name);
    if (!p) return false;
    std::error_code ec;
    return sfs::remove(*p, ec);
}

bool exists(Dir dir, const std::string& name) {
    auto p = pathOf(dir, name);
    if (!p) return false;
    std::ifstream in(*p);
    return static_cast<bool>(in);
}

std::optional<double> modificationTime(Dir dir, const std::string& name) {
    auto p = pathOf(dir, name);
    if (!p) return std::nullopt;
    std::error_code ec;
    auto t = sfs::last_write_time(*p, ec);
    if (ec) return std::nullopt;
    using namespace std::chrono;
    return duration<double>(file_clock::to_sys(t).time_since_epoch()).count();
}

bool setModificationTime(Dir dir, const std::string& name, double seconds) {
    auto p = pathOf(dir, name);
    if (!p) return false;
    using namespace std::chrono;
    auto sys = system_clock::time_point(duration_cast<system_clock::duration>(duration<double>(seconds)));
    std::error_code ec;
    sfs::last_write_time(*p, file_clock::from_sys(sys), ec);
    return !ec;
}

std::optional<std::uintmax_t> size(Dir dir, const std::string& name) {
    auto p = pathOf(dir, name);
    if (!p) return std::nullopt;
    std::error_code ec;
    auto s = sfs::file_size(*p, ec);
    if (ec) return std::nullopt;
    return s;
}

std::vector<std::string> list(Dir dir) {
    std::vector<std::string> out;
    auto* fsys = tav::fs::FileSystem::current();
    if (!fsys) return out;
    std::error_code ec;
    for (auto it = sfs::directory_iterator(fsys->root(dir), ec); !ec && it != sfs::directory_iterator();
         it.increment(ec))
        out.push_back(it->path().filename().string());
    return out;
}

} // namespace tavrin::files
