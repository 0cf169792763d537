#!/usr/bin/env bash
# Fuzzes the readers and parsers with libFuzzer: builds the fuzz programs with clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/, and runs each target (or
# the ones named) for SECONDS, one after the other.
#   scripts/fuzz.sh SECONDS [TARGET...]   targets: the names in fuzz/CMakeLists.txt
# Each run starts from the committed seeds (fuzz/corpus/NAME, only read) and keeps what it
# finds in build-fuzz/corpus/NAME; an input that breaks a target is saved in
# build-fuzz/crashes/NAME/ and the script ends with status 1 after the other targets ran.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
all=$(sed -n '/^set(QUORVIX_FUZZ_TARGETS/,/)/p' fuzz/CMakeLists.txt | tr -d '()' |
  sed 's/set//; s/QUORVIX_FUZZ_TARGETS//' | xargs)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && read -r -a targets <<<"$all"

bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_FUZZ=ON \
  >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

failed=()
for name in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/crashes/$name"
  echo "== $name: ${seconds} s"
  if ! "build-fuzz/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name/" \
      "build-fuzz/corpus/$name" "fuzz/corpus/$name" 2>"build-fuzz/$name.log"; then
    failed+=("$name")
    grep -E "ERROR|runtime error|check failed|Test unit written" "build-fuzz/$name.log" || true
  fi
  grep -E "stat::number_of_executed_units|stat::new_units_added" "build-fuzz/$name.log" || true
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in build-fuzz/crashes/)"
  exit 1
fi
echo "fuzzing found no fault in: ${targets[*]}"
