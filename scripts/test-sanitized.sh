#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs the whole test suite there; any sanitizer report fails its test. Benchmarks are
# left out of this build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_WERROR=ON \
  -DQUORVIX_SANITIZE=ON -DQUORVIX_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$(nproc)"
cc -shared -fPIC -o build-asan/keep_libraries.so scripts/sanitize/keep_libraries.c
cd build-asan
# Every process the tests start keeps its libraries mapped (see keep_libraries.c); the
# preloaded library then comes before the sanitizer's runtime, which is allowed here.
export LD_PRELOAD="$PWD/keep_libraries.so"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:verify_asan_link_order=0
export LSAN_OPTIONS="suppressions=$PWD/../scripts/sanitize/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j"$(nproc)"
