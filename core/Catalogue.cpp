#include "core/Catalogue.h"

#include "core/AppServices.h"
#include "core/FileUtil.h"
#include "core/Globals.h"
#include "core/JsonDownload.h"
#include "core/Records.h"

namespace tavrin {

namespace {
// Under this a stored list is taken for a truncated or placeholder reply.
constexpr std::size_t kMinCatalogueBytes = 100;
} // namespace

std::optional<std::vector<std::string>> catalogueNames(const std::optional<std::string>& text) {
    if (!text || text->size() < kMinCatalogueBytes) return std::nullopt;
    auto value = parseReplyText(*text);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& v : *value)
        if (v.is_string()) names.push_back(v.get<std::string>());
    if (names.empty()) return std::nullopt;
    return names;
}

bool loadAllCustomSubjects(const std::string& mode) {
    if (mode != "download") return true;
    JsonDownload d;
    d.url = G.BACKEND_REQUEST_STRING + "/subjects";
    d.fileName = kSubjectsFile;
    d.dir = tav::fs::Dir::Documents;
    d.shape = JsonShape::List;
    d.minBytes = kMinCatalogueBytes;
    d.timeoutSeconds = G.JSON_REQUEST_TIMEOUT + 3;
    downloadJson(d, [](bool ok, const tav::net::Completion&) {
        if (!ok) {
            // The stored file and the catalogue stay as they were.
            analyticsError("subject list download error", false);
            return;
        }
        if (auto names = catalogueNames(files::read(tav::fs::Dir::Documents, kSubjectsFile)))
            G.AVAILABLE_CUSTOM_SUBJECTS = std::move(*names);
    });
    return true;
}

namespace tavrinutils {

bool loadCachedSubjects(const std::string& mode) {
    if (mode != "load" || G.AVAILABLE_CUSTOM_SUBJECTS.size() > 10) return false;
    auto names = catalogueNames(files::read(tav::fs::Dir::Documents, kSubjectsFile));
    if (!names) names = catalogueNames(files::read(tav::fs::Dir::Resources, kPackagedSubjectsFile));
    if (!names) return false;
    G.AVAILABLE_CUSTOM_SUBJECTS = std::move(*names);
    return true;
}

} // namespace tavrinutils

} // namespace tavrin
