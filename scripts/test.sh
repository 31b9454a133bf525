#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# runs the thread tests again under ThreadSanitizer, then replays each fuzz target's corpus and
# a fixed number of mutations from a fixed seed (the same result on every run).
# Fails when anything fails, a sanitizer report included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh

jobs=$(nproc)
# Line tables only: enough for the sanitizers' stack traces, and the build trees stay a third of
# their size with full debug information. -O1, as the sanitizers advise: the sanitizer builds
# compile in about three quarters of the time -O2 takes.
small_debug=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
build=build/asan
# With clang this one tree also holds the fuzz targets on libFuzzer, which replay their corpora at
# the end (clang also compiles the tree in about two thirds of GCC's time); with GCC the targets
# replay their corpora through a file driver among the tests.
compiler=()
command -v clang++ >/dev/null && compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
# Test code itself does little work: it compiles unoptimised and without debug information (half
# its compile time; a report still names the test's functions, and the libraries keep their line
# tables). The libraries and test programs compile in batches of source files (a third of the time
# on a two-core machine).
# The benchmarks are only compiled here (scripts/bench.sh runs them in a Release tree): alike, and
# their own code without the sanitizers' instrumentation, which nothing here would run. The
# tools' own code alike (a quarter of their compile time; the picture maker and the whole-game
# player run a few percent longer).
test_build=(-DORVEL_TEST_COMPILE_OPTIONS="-O0;-g0" -DORVEL_BENCH_COMPILE_OPTIONS="-O0;-g0;-fno-sanitize=all"
            -DORVEL_TOOL_COMPILE_OPTIONS="-O0;-g0" -DORVEL_UNITY_BUILD=ON)
cmake -S . -B "$build" -G Ninja "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${small_debug[@]}" \
  "${test_build[@]}" -DORVEL_SANITIZE=ON -DORVEL_WERROR=ON -DORVEL_BUILD_FUZZ=ON
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The format check ran before the build.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 --exclude-regex '^format_check$'

# The thread tests under ThreadSanitizer: only the programs that hold them are built, and only
# they run (program:gtest filter). A test that starts threads belongs in this list. Warnings
# are the ASan build's business: GCC's object-size warnings misfire under -fsanitize=thread.
# The same compiler as the sanitizer tree (clang when installed: the faster compile).
tsan=build/tsan
thread_tests=(
  "platform_tests:MainThreadCalls.*:Thread.*:HeadlessMessageBoxes.*:RegularFileTest.*"
  "engine_common_tests:CriticalSectionLock.*"
  "engine_files_tests:PakInterfaceTest.NamedPipes*"
  "engine_graphics_tests:ImageRegistry.*:SharedImageHandleTest.*:*SharedImageLoad*"
  "engine_resources_tests:ResourceLoadTest.LookupsDuringAStepwiseLoad*:BackgroundGroupLoadTest.*"
  "engine_sound_tests:SoundManagerTest.TwoThreadsPlayAndStopInstancesWhileTheMixerRuns:BassMusicTest.APieceOpenedOnAnotherThread*"
  "engine_app_tests:AppSystemPopupTest.ABoxAskedFor*:AppLoopTest.LoadingThreadMessageBox*:AppLoopTest.ShutdownFromAnotherThread*:DemoFile.ANamedPipe*"
  "engine_display_tests:SoftwareCursor.MovesFromAnotherThread*"
  "engine_debug_tests:HTTPTransferTest.*:CrashReportUploadTest.UploadReachesTheServerAsBuilt:DebugKeysTest.ImageDumpWhileTheLoadingThreadLoads"
  "game_objects_tests:FileHelpers.NamedPipes*:GameRandom.TwoThreads*:IniReaderTest.TwoThreads*:ResourceTableTest.PreloadAndLookUpsFromTwoThreads:ResourceTableTest.PreloadOnSeveralThreads*:ParallelJobs.*"
  "game_services_tests:ImageCachePrefetch.*:ImageCacheKeepScope.*:ImageCacheScaledCopyThreads.*"
  "game_world_tests:GameDataTest.TheCommonPicturesDecodedAhead*:AnimClipThreads.*"
  "game_app_tests:GameAppShopLoad.*:LoadingJobsThreads.*:FirstLoadThreads.*"
)
# Each program is compiled from the test files that define the suites of its filter. Unoptimised:
# the tree compiles in three quarters of the time at -O1, and its few tests run ten seconds longer.
tsan_debug=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG")
cmake -S . -B "$tsan" -G Ninja "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tsan_debug[@]}" "${test_build[@]}" \
  -DORVEL_SANITIZE_THREAD=ON -DORVEL_WERROR=OFF \
  -DORVEL_BUILD_BENCH=OFF -DORVEL_BUILD_FUZZ=OFF -DORVEL_THREAD_TESTS="$(IFS=';'; echo "${thread_tests[*]}")"
cmake --build "$tsan" -j "$jobs" --target $(for t in "${thread_tests[@]}"; do printf '%s ' "${t%%:*}"; done)
# A pattern that matches no test would pass unseen: each must select at least one.
for t in "${thread_tests[@]}"; do
  IFS=: read -r -a patterns <<<"${t#*:}"
  for p in "${patterns[@]}"; do
    listed=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$tsan/tests/${t%%:*}" --gtest_list_tests --gtest_filter="$p")
    if ! grep -q '^  ' <<<"$listed"; then
      echo "${t%%:*}: no test matches $p"
      exit 1
    fi
  done
done
for t in "${thread_tests[@]}"; do
  TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    ORVEL_DIAGNOSTICS_LOG="$tsan/diagnostics.log" "$tsan/tests/${t%%:*}" --gtest_filter="${t#*:}" --gtest_brief=1
done

ORVEL_FUZZ_TREE="$build" scripts/fuzz.sh --replay "${ORVEL_FUZZ_RUNS:-4000}"
