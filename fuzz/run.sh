#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#
#   fuzz/run.sh                 build, then run every target FUZZ_SECONDS (60)
#   FUZZ_SECONDS=10 fuzz/run.sh
#   fuzz/run.sh records         only the named targets
#
# Targets: records (the story, timeline and profile decoders), text (the
# helpers that take backend text), codec (numbers, addresses,
# percent-encoding and Base64 of platform/text, with round-trip checks) and
# script (the headless driver's script parser: accepted numbers stay in
# their ranges). The JSON targets start from a seed corpus of the fixtures
# in tests/core/fixtures (copied to a work directory so the repository is
# never written), the script target from a few written scripts. A crash leaves its input in the work
# directory and makes the script fail.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-60}"
JOBS="${FUZZ_JOBS:-$(nproc)}"
CXX="${FUZZ_CXX:-clang++}"
FLAGS=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined -I"$ROOT"
       $(pkg-config --cflags sdl2 cairo pangocairo fontconfig stb))

# Sources each target links (only what the code under test needs).
COMMON=(core/Globals.cpp core/AppServices.cpp core/TextHelpers.cpp core/Constants.cpp core/Settings.cpp core/DeviceFacts.cpp core/StoredWords.cpp
        core/Preferences.cpp core/FileUtil.cpp core/Records.cpp core/GuestLogQueue.cpp)
COMMON+=($(cd "$ROOT" && ls platform/loop/*.cpp platform/text/*.cpp platform/fs/*.cpp platform/analytics/*.cpp platform/device/*.cpp platform/net/Reachability.cpp platform/net/Transport.cpp))
# The script parser's command table names the driver's handlers, so that
# target links the whole engine (and the system libraries under it).
PLATFORM_ALL=$(cd "$ROOT" && ls platform/*/*.cpp | tr '\n' ' ')
declare -A EXTRA=([records]="" [text]="" [codec]="" [script]="$PLATFORM_ALL")
declare -A LIBS=([script]="$(pkg-config --libs sdl2 cairo pangocairo pango fontconfig libcurl sqlite3 stb) -lSQLiteCpp -lbox2d -lssl -lpthread")

targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(records text codec script)

mkdir -p "$OUT/obj"
objects_for() {
    local list=("${COMMON[@]}")
    [ -n "${EXTRA[$1]:-}" ] && list+=(${EXTRA[$1]})
    printf '%s\n' "${list[@]}" | sort -u
}

# Compile every needed source once, in parallel (fuzzer-no-link: only the
# final link pulls in libFuzzer's main).
needed=$(for t in "${targets[@]}"; do objects_for "$t"; done | sort -u)
echo "$needed" | xargs -P "$JOBS" -I{} sh -c '
    src="$1"; shift; out="$1"; shift; root="$1"; shift
    obj="$out/obj/$(echo "$src" | tr / _).o"
    # Headers change layouts too: any header newer than the object rebuilds it.
    if [ ! -f "$obj" ] || [ "$root/$src" -nt "$obj" ] ||
       [ -n "$(find "$root/core" "$root/platform" -name "*.h" -newer "$obj" -print -quit)" ]; then
        "$@" -fsanitize=fuzzer-no-link -c "$root/$src" -o "$obj"
    fi' _ {} "$OUT" "$ROOT" "$CXX" "${FLAGS[@]}"

status=0
for t in "${targets[@]}"; do
    objs=()
    while read -r src; do objs+=("$OUT/obj/$(echo "$src" | tr / _).o"); done < <(objects_for "$t")
    "$CXX" "${FLAGS[@]}" -fsanitize=fuzzer "$ROOT/fuzz/${t}_fuzz.cpp" "${objs[@]}" ${LIBS[$t]:-} -lcrypto -o "$OUT/${t}_fuzz"

    work="$OUT/work-$t"
    mkdir -p "$work/corpus"
    if [ "$t" = script ]; then
        printf 'wait 100\ntap 10 20\ndrag 1 2 3 4 250\nalert 1\nlocation error 2\nquit\n' > "$work/corpus/seed.txt"
    else
        cp "$ROOT"/tests/core/fixtures/*.json "$work/corpus/"
    fi
    echo "fuzz: $t for ${SECONDS_EACH}s"
    if ! (cd "$work" && "$OUT/${t}_fuzz" -max_total_time="$SECONDS_EACH" -max_len=8192 -timeout=10 \
                          -rss_limit_mb=2048 -print_final_stats=1 corpus 2>"$work/log.txt"); then
        echo "fuzz: $t FAILED (see $work/log.txt and the crash-* file there)"
        tail -40 "$work/log.txt"
        status=1
    else
        grep -E "^stat::number_of_executed_units|^Done" "$work/log.txt" || true
    fi
done
exit $status
