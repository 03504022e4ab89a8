#!/usr/bin/env bash
# Runs the libFuzzer target of the load (tests/fuzz/load_fuzz.cpp) for a bounded time; not part of
# CI. Builds it with clang, AddressSanitizer and UBSan in build-fuzz/, makes the seed corpus from
# the fixture decks and starts from the kept findings (tests/data/fuzz) as well.
#
#   bench/fuzz.sh [SECONDS] [WORKERS]     # default 1800 s, 1 worker
#
# A finding is written to build-fuzz/findings/; once mended, copy it into tests/data/fuzz/ under
# a name that says what it was, so that ctest (fuzz_regressions) replays it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-1800}
workers=${2:-1}
out=build-fuzz

bash scripts/deps.sh fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="$flags" -DCARVELO_FUZZ=ON -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$out" --target carvelo_load_fuzz -j"${BUILD_JOBS:-2}"

rm -rf "$out/seeds"
/usr/bin/python3 tests/fuzz/make_seeds.py tests/data "$out/seeds"
mkdir -p "$out/corpus" "$out/findings" "$out/tmp"
# Each input's files live in a folder of their own under $out/tmp, removed after the input.
export TMPDIR=$PWD/$out/tmp
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
args=(-max_total_time="$secs" -timeout=60 -rss_limit_mb=4096 -max_len=65536 -close_fd_mask=1
      -dict=tests/fuzz/deck.dict -artifact_prefix="$out/findings/" -print_final_stats=1)
[ "$workers" -gt 1 ] && args+=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
set +e
"$out/tests/fuzz/carvelo_load_fuzz" "${args[@]}" "$out/corpus" "$out/seeds" tests/data/fuzz 2>&1 | tee "$out/fuzz.log"
status=${PIPESTATUS[0]}
set -e
grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$out/fuzz.log" | tail -2 || true
ls "$out/findings" | head
exit "$status"
