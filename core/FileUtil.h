#pragma once
// Whole-file helpers over the platform's directories, with times on the
// app's clock.

#include "platform/fs/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrin::files {

using tav::fs::Dir;
using tav::fs::Sync;

std::optional<std::string> read(Dir dir, const std::string& name);
// Durable: flushed to disk before the rename, for the files whose loss
// costs the user's account or data (see FileSystem::write).
bool writeAtomic(Dir dir, const std::string& name, const std::string& content, Sync sync = Sync::None);
bool append(Dir dir, const std::string& name, const std::string& content, Sync sync = Sync::None);
bool remove(Dir dir, const std::string& name);
bool exists(Dir dir, const std::string& name);
bool isDirectory(Dir dir, const std::string& name);
// Seconds since 1970 on the app clock's base.
std::optional<double> modificationTime(Dir dir, const std::string& name);
bool setModificationTime(Dir dir, const std::string& name, double seconds);
std::optional<std::uintmax_t> size(Dir dir, const std::string& name);
// Plain file names in the directory, in listing order.
std::vector<std::string> list(Dir dir);

} // namespace tavrin::files
