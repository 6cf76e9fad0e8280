#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while
# (default 60 seconds) on a copy of its seed corpus. Usage: scripts/fuzz.sh [seconds] [target…]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
bash "$root/scripts/deps.sh"
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKALVENOR_FUZZ=ON -DKALVENOR_BUILD_TESTS=OFF -DKALVENOR_BUILD_BENCHMARKS=OFF > /dev/null
fi
cmake --build "$build" --target fuzz_all
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(SplitText Settings ContractFile WebLogins History Restore Csv FactLine Statement)
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2> /dev/null || true
  echo "== $target for $seconds s"
  (cd "$build" && "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 \
      -artifact_prefix="$build/crash-$target-" "$corpus" 2>&1 | tail -n 3)
done
