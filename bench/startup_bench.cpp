// What start-up costs on disk: the start-up sequence (constants, the
// per-user defaults and their preference files, the local database with its
// check, the guest files, the first screen's request) in a headless Runtime
// on the virtual clock, with its data directory on the disk under TMPDIR.
//
// BM_FirstStart: a fresh install (every defaulted preference written, the
// guest files and the account state flushed to disk). BM_NormalStart: a
// returning guest with an account state, guest files and a database
// already stored. Each iteration builds the Runtime and runs the sequence up
// to its first screen; the data directory is made afresh (first start) or
// restored (normal start) outside the timed part.
//
// Counter flushed_files: the files flushed to disk per start (the durable
// writes). The cost of those flushes is the difference between a run with
// TMPDIR on a disk and one on a memory file system (/dev/shm), where a
// flush costs nothing; bench_fs_bench gives the cost of one flush.

#include "core/AppState.h"
#include "core/Database.h"
#include "core/Install.h"

#include "platform/app/Runtime.h"
#include "platform/fs/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace stdfs = std::filesystem;

struct Scratch {
    std::string base;
    Scratch() {
        std::string tmpl = (stdfs::temp_directory_path() / "tavrin-startup-bench-XXXXXX").string();
        base = ::mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~Scratch() {
        std::error_code ec;
        if (!base.empty()) stdfs::remove_all(base, ec);
    }
};

tav::RuntimeOptions options(const std::string& dataDir) {
    tav::RuntimeOptions o;
    o.device = "android-phone";
    o.dataDir = dataDir;
    o.resourcesDir = std::string(TAVRIN_SOURCE_DIR) + "/resources";
    o.pangoText = false;
    o.clientIdSeed = 1;
    return o;
}

// One start-up in `dataDir`; the number of files it flushed.
std::uint64_t startOnce(const std::string& dataDir) {
    tavrin::resetAppState();
    std::uint64_t flushed = 0;
    {
        tav::Runtime rt(options(dataDir));
        rt.start(tavrin::appEntry);
        flushed = rt.files().flushedFiles();
        tavrin::closeSQL();
    }
    tavrin::resetAppState();
    return flushed;
}

void run(benchmark::State& state, bool firstStart) {
    Scratch scratch;
    if (scratch.base.empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    const std::string data = scratch.base + "/data";
    const std::string stored = scratch.base + "/stored";
    if (!firstStart) {
        // What a guest who went through onboarding has: one start's files.
        startOnce(stored);
        std::ofstream(stored + "/documents/embark_process_complete.pref") << "complete\n";
    }
    std::uint64_t flushed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        stdfs::remove_all(data, ec);
        if (!firstStart) stdfs::copy(stored, data, stdfs::copy_options::recursive, ec);
        state.ResumeTiming();
        flushed += startOnce(data);
    }
    state.counters["flushed_files"] =
        benchmark::Counter(static_cast<double>(flushed), benchmark::Counter::kAvgIterations);
}

void BM_FirstStart(benchmark::State& state) { run(state, true); }
void BM_NormalStart(benchmark::State& state) { run(state, false); }

} // namespace

BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NormalStart)->Unit(benchmark::kMillisecond)->UseRealTime();
