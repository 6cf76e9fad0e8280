#!/usr/bin/env bash
# Configures (once) and builds Kalvenor in build/ after making sure the packages are there.
# KALVENOR_WERROR=ON or OFF in the environment switches warnings as errors on or off (the test
# command sets ON); without it the build keeps what it was configured with.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
build="$root/build"
werror=()
[ -z "${KALVENOR_WERROR:-}" ] || werror=(-DKALVENOR_WERROR="$KALVENOR_WERROR")
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}"
elif [ -n "${KALVENOR_WERROR:-}" ] &&
  ! grep -qx "KALVENOR_WERROR:BOOL=$KALVENOR_WERROR" "$build/CMakeCache.txt"; then
  cmake "${werror[@]}" "$build" > /dev/null
fi
cmake --build "$build" "$@"
