// ContactSheet: every file of the art table on one PNG, each over a
// checkerboard (so white, black and clear parts all show) with its name and
// size under it. It reads the files as they are on disk, so it shows what is
// committed, not what the generator would draw.
#pragma once

#include <string>

namespace tav::art {

// Reads the "@3x" variants under `resourcesDir` and writes the sheet to
// `outPng`. Returns false, saying why in *error, when a file is missing or
// the sheet cannot be written; a missing file is drawn as a red cross and
// the sheet is still written.
bool writeContactSheet(const std::string& resourcesDir, const std::string& outPng, std::string* error);

} // namespace tav::art
