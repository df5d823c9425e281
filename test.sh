#!/usr/bin/env bash
# Installs what is missing, checks the layout of the sources against
# .clang-format, builds at the players' optimisation and runs every test,
# holds the sources to .clang-tidy, then runs the tests again in a clang
# build with AddressSanitizer and UndefinedBehaviorSanitizer, runs the
# threaded tests (CTest label "tsan") in a clang build with ThreadSanitizer,
# and runs each libFuzzer target briefly.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-5}
# The tests and fuzzers run in the C locale. The builds keep the caller's:
# ccache hashes LANG and LC_* into every key, so a build with another locale
# than the one that filled the cache would miss all of it.
in_c_locale=(env LC_ALL=C)
# Each phase's heading says how long the run has taken so far, in time and
# in the CPU time of the programs it ran (user + system).
SECONDS=0
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
phase() {
  local cpu
  # In this shell, not a subshell, which would count its own children only.
  times >"$times_file"
  cpu=$(awk 'NR == 2 { total = 0
    for (i = 1; i <= 2; i++) { split($i, t, "m"); total += t[1] * 60 + t[2] }
    printf "%dm%02ds", total / 60, total % 60 }' "$times_file")
  printf '== %s (%dm%02ds, CPU %s)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)) "$cpu"
}
# The optimised trees keep line tables only: backtraces and crash reports
# name files and lines, and g++ compiles about a third faster.
line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
# The g++ tree optimises as ./run.sh's Release build does (-O3): g++ warns
# there about code -O2 passes, so with warnings as errors the players' build
# stays warning-free without a tree of its own.
players_level=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O3 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O3 -g1 -DNDEBUG")
# The sanitizer tree too, at -O1 (assertions stay on): full debug information
# made each test program about 90 MB, and linking them took most of that
# tree's build; -O0 made its tests about twice as slow.
sanitizer_flags=(-DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1")

phase "format"
# First and in seconds: a file that differs from .clang-format fails the run
# before anything is built.
scripts/check-format

phase "build (g++)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_WERROR=ON "${players_level[@]}" >/dev/null
cmake --build build/test -j "$jobs"
phase "tests (g++)"
# One test more than there are cores: the game tests wait on their loader
# threads a part of the time, and in this tree nothing else fills it.
"${in_c_locale[@]}" ctest --test-dir build/test --output-on-failure -j $((jobs + 1)) --timeout 300
phase "headers and sources alone (g++)"
# Each header and source of the engine and the game compiles on its own, not
# only inside its unity unit (cmake/HeaderCheck.cmake).
cmake -S . -B build/test -DENGINE_HEADER_CHECK=ON >/dev/null
cmake --build build/test -j "$jobs" --target header_check
phase "tidy check (clang-tidy)"
# Over the compile database the header check's configuration wrote, once the
# build has written the headers some sources include.
scripts/check-tidy build/test


phase "build (clang, address and undefined sanitizers, fuzzers)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENGINE_WERROR=ON "${sanitizer_flags[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DENGINE_SANITIZE=address,undefined -DENGINE_FUZZ=ON -DENGINE_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
phase "tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/platform/gfx/lsan.supp \
  "${in_c_locale[@]}" ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

phase "build (clang, thread sanitizer, the tests labelled tsan)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_WERROR=ON "${line_tables[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DENGINE_SANITIZE=thread -DENGINE_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target tsan_tests
phase "tests (thread sanitizer)"
# The suppressions file and the other options come with each test's
# environment (cmake/EngineTargets.cmake).
"${in_c_locale[@]}" ctest --test-dir build/tsan -L tsan --output-on-failure -j "$jobs" --timeout 600

phase "fuzzers (${fuzz_seconds}s each, ${jobs} at a time)"
# Each fuzzer runs for its own time; several at once use the cores that one
# leaves idle. The results are printed in order once all have ended.
run_fuzzer() {
  local fuzzer=$1 name corpus seeds=()
  name=$(basename "$fuzzer")
  corpus="build/asan/fuzz-corpus/$name"
  # What a fuzzer writes of a crash, a leak or a slow input goes beside its
  # log, not into the checkout.
  mkdir -p "$corpus" build/asan/fuzz-artifacts
  [[ -d "fuzz/corpus/$name" ]] && seeds=("fuzz/corpus/$name")
  local status=0
  "${in_c_locale[@]}" "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
    -artifact_prefix="build/asan/fuzz-artifacts/$name-" "$corpus" "${seeds[@]}" \
    >"build/asan/$name.log" 2>&1 || status=$?
  echo "$status" >"build/asan/$name.status"
}
shopt -s nullglob
fuzzers=()
for fuzzer in build/asan/fuzzers/*; do
  [[ -x "$fuzzer" ]] || continue
  fuzzers+=("$fuzzer")
  rm -f "build/asan/$(basename "$fuzzer").status"
  while (( $(jobs -rp | wc -l) >= jobs )); do
    wait -n || true
  done
  run_fuzzer "$fuzzer" &
done
wait
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  echo "-- $name"
  if [[ "$(cat "build/asan/$name.status" 2>/dev/null)" != "0" ]]; then
    tail -n 60 "build/asan/$name.log"
    echo "fuzzer $name failed"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "build/asan/$name.log" || true
done
phase "all tests passed"
