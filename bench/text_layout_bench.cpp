// Laying out 100 news headlines with the Pango measurer, with its measure
// cache on (the default bound) and off (argument 0), the two ways a list
// row lays out a headline:
//  - Wrapped: each headline one multi-line Text node word-wrapped at 228
//    points (Roboto-Medium 15), its height read as a row does.
//  - WordByWord: each headline placed word by word, one single-line Text
//    node per word, wrapping to the next line when a word does not fit (a
//    headline block whose words are coloured or tapped one by one): one
//    measure per word.
// "Warm" lays out the same 100 headlines every iteration (rows made again
// during a fling); "Cold" clears the cache first, so only repeats inside
// the batch (common words) can hit.
// One iteration is all 100 headlines; counters: us_per_headline and the
// measures that shaped per iteration (shaped_per_iter).

#include "platform/display/Stage.h"
#include "platform/display/Text.h"
#include "platform/render/PangoTextMetrics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tav;

namespace {

constexpr double kWidth = 228;
constexpr double kSize = 15;
const char* const kFont = "Roboto-Medium";

// 10 x 10 = 100 headlines of the usual shape and length.
std::vector<std::string> headlines() {
    static const char* subjects[] = {
        "Council approves",        "Scientists map",         "Local team wins",
        "Markets close higher as", "New rail timetable brings", "Museum reopens with",
        "Storm warning issued for", "Startup unveils",       "Minister defends",
        "Hospital waiting lists fall after",
    };
    static const char* rests[] = {
        "the new river crossing after a decade of debate",
        "the deepest trench in the southern ocean",
        "the cup in a final decided by penalties",
        "energy shares recover from early losses",
        "more trains to the northern towns next spring",
        "a show of early photographs from the harbour",
        "the coast as winds are set to rise overnight",
        "a folding bicycle that fits in a backpack",
        "plans to cut the cost of school meals",
        "the city opens two clinics in the suburbs",
    };
    std::vector<std::string> out;
    for (const char* s : subjects)
        for (const char* r : rests) out.push_back(std::string(s) + " " + r);
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

double layoutWrapped(Group& parent, const std::string& h) {
    auto t = Text::create(&parent, h, 0, 0, kFont, kSize, kWidth);
    return t->height();
}

double layoutWordByWord(Group& parent, const std::vector<std::string>& ws) {
    auto block = Group::create(&parent);
    const double space = Text(" ", kFont, kSize).width();
    double x = 0, y = 0, lineH = 0;
    for (const std::string& w : ws) {
        auto t = Text::create(block.get(), w, 0, 0, kFont, kSize);
        const double tw = t->width();
        lineH = std::max(lineH, t->height());
        if (x > 0 && x + tw > kWidth) x = 0, y += lineH;
        t->setPosition(x, y);
        x += tw + space;
    }
    return y + lineH;
}

void run(benchmark::State& state, bool byWord, bool cold) {
    PangoTextMetrics::install();
    PangoTextMetrics& m = PangoTextMetrics::shared();
    m.clearMeasureCache();
    m.setMeasureCacheLimit(static_cast<std::size_t>(state.range(0)));
    const auto heads = headlines();
    std::vector<std::vector<std::string>> split;
    for (const auto& h : heads) split.push_back(words(h));
    auto stage = Stage::create(360, 640);
    Group& layer = *stage->screens();
    // Warm the font and shaping machinery (and, warm, the cache) as a running app has.
    for (std::size_t i = 0; i < heads.size(); ++i)
        byWord ? layoutWordByWord(layer, split[i]) : layoutWrapped(layer, heads[i]);
    layer.removeAll();
    const std::size_t shaped0 = m.measureMisses();
    for (auto _ : state) {
        if (cold) m.clearMeasureCache();
        double total = 0;
        for (std::size_t i = 0; i < heads.size(); ++i)
            total += byWord ? layoutWordByWord(layer, split[i]) : layoutWrapped(layer, heads[i]);
        benchmark::DoNotOptimize(total);
        state.PauseTiming();
        layer.removeAll();
        state.ResumeTiming();
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["us_per_headline"] =
        benchmark::Counter(iters * static_cast<double>(heads.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["shaped_per_iter"] = static_cast<double>(m.measureMisses() - shaped0) / iters;
    m.setMeasureCacheLimit(PangoTextMetrics::kDefaultMeasureCacheEntries);
    m.clearMeasureCache();
    TextMetrics::setCurrent(nullptr);
}

void BM_HeadlinesWrappedWarm(benchmark::State& s) { run(s, false, false); }
void BM_HeadlinesWrappedCold(benchmark::State& s) { run(s, false, true); }
void BM_HeadlinesWordByWordWarm(benchmark::State& s) { run(s, true, false); }
void BM_HeadlinesWordByWordCold(benchmark::State& s) { run(s, true, true); }

} // namespace

// Argument: measure cache entries (0 = off, as before the cache).
BENCHMARK(BM_HeadlinesWrappedWarm)->Arg(0)->Arg(PangoTextMetrics::kDefaultMeasureCacheEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlinesWrappedCold)->Arg(0)->Arg(PangoTextMetrics::kDefaultMeasureCacheEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlinesWordByWordWarm)->Arg(0)->Arg(PangoTextMetrics::kDefaultMeasureCacheEntries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlinesWordByWordCold)->Arg(0)->Arg(PangoTextMetrics::kDefaultMeasureCacheEntries)->Unit(benchmark::kMicrosecond);
