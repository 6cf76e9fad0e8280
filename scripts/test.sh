#!/usr/bin/env bash
# Builds Kalvenor with its tests and runs every test; ends with CTest's summary line.
# An include against the layers README.md draws fails first (scripts/check-layers.py); a compiler
# warning fails the build here as in CI (KALVENOR_WERROR=OFF lets it pass).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/deps.sh"
python3 "$root/scripts/check-layers.py"
KALVENOR_WERROR="${KALVENOR_WERROR:-ON}" bash "$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j2 "$@"
