// Backend replies as the record decoders see them: any bytes, decoded as
// every reply shape, then walked the way readers walk stories.
#include "core/Records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tavrin;

namespace {

void walkStory(const Json& story) {
    auto rep = representativeArticle(story);
    (void)rep;
    auto entry = makeLocalTimelineEntry(story, "read", 1767225600);
    (void)decodeTimelineEntry(entry);
    (void)numberField(story, "score");
    (void)textField(story, "image_url");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto list = decodeClusterListText(text))
        for (auto& story : *list) walkStory(story);
    if (auto summary = decodeHomeSummaryText(text))
        for (auto& section : *summary)
            for (auto& story : section) walkStory(story);
    if (auto timeline = decodeTimelineReplyText(text))
        for (const char* key : {"all", "read", "favorite"})
            for (auto& entry : (*timeline)[key]) walkStory(entry);
    (void)decodeUserProfileText(text);

    // Undecoded values straight into the readers: they must hold on any shape.
    if (auto raw = parseReplyText(text)) {
        walkStory(*raw);
        (void)decodeCluster(*raw);
        if (raw->is_array())
            for (auto& e : *raw) walkStory(e);
    }
    return 0;
}
