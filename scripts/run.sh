#!/usr/bin/env bash
# Builds Kalvenor and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/build.sh" --target kalvenor
exec "$root/build/app/kalvenor" "$@"
