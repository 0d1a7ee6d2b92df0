// The headline clean-up on a typical headline and on hostile inputs of
// 100 kB (brackets that never close, tag starts without a ">", a long
// reference run): each must stay linear in the input, so a bad title from
// the backend cannot stall a frame. Counter: bytes_per_second.

#include "core/Constants.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace tavrin;

namespace {

std::string repeat(const std::string& piece, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) out += piece;
    return out;
}

void run(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(globalTextLint(text, "Article"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Headline(benchmark::State& state) {
    run(state, "<b>Markets</b> rally as &quot;tech&quot; stocks rise &#8212; <i>again</i> &amp; again");
}
// A leading ">" puts each hostile text through the markup conversion.
std::size_t size(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }
void BM_UnclosedBrackets(benchmark::State& state) { run(state, ">" + repeat("<", size(state))); }
void BM_TagStartsWithoutEnd(benchmark::State& state) { run(state, ">" + repeat("<p <td <br ", size(state))); }
void BM_NestedSpans(benchmark::State& state) {
    run(state, repeat("<", size(state) / 2) + repeat(">", size(state) / 2));
}
void BM_References(benchmark::State& state) { run(state, repeat("&#128512;&amp;", size(state))); }

} // namespace

BENCHMARK(BM_Headline);
BENCHMARK(BM_UnclosedBrackets)->Arg(25000)->Arg(100000);
BENCHMARK(BM_TagStartsWithoutEnd)->Arg(25000)->Arg(100000);
BENCHMARK(BM_NestedSpans)->Arg(25000)->Arg(100000);
BENCHMARK(BM_References)->Arg(25000)->Arg(100000);
