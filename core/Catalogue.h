#pragma once
// The topic catalogue G.AVAILABLE_CUSTOM_SUBJECTS: every known topic name,
// in the backend's order of popularity. It comes from "subjects.json" in the
// documents directory (the backend's "/subjects" list, downloaded there) or,
// when that is missing, short, undecodable, not a list or holds no names,
// from the packaged resource "txt/subjects.json". Only the text elements of
// a list count. A bad download never replaces the stored file (it must be a
// list of at least 100 bytes to be moved into place) and never changes the
// catalogue.

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

inline constexpr const char* kSubjectsFile = "subjects.json";
inline constexpr const char* kPackagedSubjectsFile = "txt/subjects.json";

// "download" fetches "/subjects" into "subjects.json" and, once it is in
// place, makes it the catalogue; "load" and anything else do nothing.
// Always true.
bool loadAllCustomSubjects(const std::string& mode);

// The topic names of a catalogue text: nothing when it is under 100 bytes,
// does not decode, is not a list or holds no text element.
std::optional<std::vector<std::string>> catalogueNames(const std::optional<std::string>& text);

namespace tavrinutils {
// "load": fills the catalogue from the stored or the packaged list, unless
// it already holds more than 10 names. True when it was filled now.
bool loadCachedSubjects(const std::string& mode);
} // namespace tavrinutils

} // namespace tavrin
