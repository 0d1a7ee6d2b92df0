#pragma once
// Deleting cached files, expunging a directory by age and the size sweep of
// the caches directory; the cache-on-exit flag.

#include "platform/fs/FileSystem.h"

#include <optional>
#include <string>
#include <type_traits>

namespace tavrin {

using tav::fs::Dir;

// Deletes one file of caches (default), documents or temporary. Names with
// "/" or "\\", empty names, "." and ".." delete nothing.
void deleteCachedFile(const std::optional<std::string>& name, std::optional<Dir> dir = std::nullopt);
// Deletes every file of `dir` older than `days` (every file when 0).
void expungeLocalCache(Dir dir, double days);
// The size sweep: within `limitBytes` the total is recorded and files over
// 7 days go; over it files over 2 days go, then the oldest until under.
void sweepCacheDirectory(Dir dir, double limitBytes);

namespace tavrinutils {
void setProcessCacheOnExit(bool flag);
// Anything that is not a boolean (a text, a number) leaves the flag as it
// was; without this a string literal would quietly convert to true.
template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, bool>)
void setProcessCacheOnExit(T&&) {}
bool getProcessCacheOnExit();
} // namespace tavrinutils

} // namespace tavrin
