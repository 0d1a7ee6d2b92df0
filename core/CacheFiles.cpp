#include "core/CacheFiles.h"

#include "core/AppServices.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/Preferences.h"

#include "platform/text/Number.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin {

namespace {
bool g_cacheOnExit = true;
}

void deleteCachedFile(const std::optional<std::string>& name, std::optional<Dir> dir) {
    if (!name) return;
    const std::string& n = *name;
    if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos || n.find('\\') != std::string::npos)
        return;
    Dir d = dir.value_or(Dir::Caches);
    if (d != Dir::Caches && d != Dir::Documents && d != Dir::Temporary) return;
    files::remove(d, n);
}

void expungeLocalCache(Dir dir, double days) {
    const double now = nowSeconds();
    for (auto& name : files::list(dir)) {
        auto mtime = files::modificationTime(dir, name);
        if (!mtime) continue;
        if (days == 0 || std::fabs(*mtime - now) > days * 86400) deleteCachedFile(name, dir);
    }
}

void sweepCacheDirectory(Dir dir, double limitBytes) {
    struct Entry {
        std::string name;
        double size;
        double mtime;
    };
    std::vector<Entry> entries;
    double total = 0;
    bool over = false;
    for (auto& name : files::list(dir)) {
        auto sz = files::size(dir, name);
        if (!sz) continue;
        total += static_cast<double>(*sz);
        entries.push_back({name, static_cast<double>(*sz), files::modificationTime(dir, name).value_or(0)});
        if (total > limitBytes) over = true;
    }
    if (!over) {
        G.CACHE_DIRECTORY_SIZE = tav::text::formatNumber(total);
        savePreference("cache_directory_size", total);
        expungeLocalCache(dir, G.IMAGE_CACHE_DAYS_TO_KEEP);
        return;
    }
    expungeLocalCache(dir, 2);
    // Still over the limit (a burst of new files): the oldest go first.
    double remaining = 0;
    std::vector<Entry> left;
    for (auto& e : entries)
        if (files::exists(dir, e.name)) left.push_back(e), remaining += e.size;
    std::sort(left.begin(), left.end(), [](const Entry& a, const Entry& b) { return a.mtime < b.mtime; });
    for (auto& e : left) {
        if (remaining <= limitBytes) break;
        deleteCachedFile(e.name, dir);
        remaining -= e.size;
    }
}

namespace tavrinutils {
void setProcessCacheOnExit(bool flag) { g_cacheOnExit = flag; }
bool getProcessCacheOnExit() { return g_cacheOnExit; }
} // namespace tavrinutils

} // namespace tavrin
