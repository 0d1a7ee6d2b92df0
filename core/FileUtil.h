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

// Moves a damaged stored file out of the way, under a dated name in the
// same directory ("data.db.damaged-20260101-000000", a "-2" ... added when
// that is taken), so whoever looks later still finds what it held. The new
// name, or nothing when there was no file or the move failed.
std::optional<std::string> moveAside(Dir dir, const std::string& name);

} // namespace tavrin::files
