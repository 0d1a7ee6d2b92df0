// What a durable write costs over a plain atomic one: a preference-sized
// file (an account id) and a guest file of 16 kB, written in place again
// and again, both through a temporary file and a rename; the durable one
// also flushes the file and the directory to disk. Run it on the disk the
// data directory lives on (TMPDIR picks the directory; /tmp may be in
// memory, where a flush costs nothing). Wall time: the wait for the disk
// is the cost, not CPU.

#include "platform/fs/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tav::fs::Dir;
using tav::fs::FileSystem;
using tav::fs::Sync;

struct Scratch {
    std::string base;
    Scratch() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tavrin-fs-bench-XXXXXX").string();
        base = ::mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~Scratch() {
        std::error_code ec;
        if (!base.empty()) std::filesystem::remove_all(base, ec);
    }
};

void run(benchmark::State& state, Sync sync) {
    Scratch scratch;
    FileSystem files(tav::fs::Roots::under(scratch.base, scratch.base + "/res"), nullptr);
    const std::string bytes(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        if (!files.write(Dir::Documents, "user_name.pref", bytes, sync)) {
            state.SkipWithError(FileSystem::lastError().c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_AtomicWrite(benchmark::State& state) { run(state, Sync::None); }
void BM_DurableWrite(benchmark::State& state) { run(state, Sync::Durable); }

} // namespace

BENCHMARK(BM_AtomicWrite)->Arg(16)->Arg(16 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DurableWrite)->Arg(16)->Arg(16 << 10)->Unit(benchmark::kMicrosecond)->UseRealTime();
