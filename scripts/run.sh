#!/usr/bin/env bash
# Builds the program and starts it. Usage: scripts/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
program=$build/app/vorlaf
if [ ! -x "$program" ]; then
  echo "The build did not produce the program ($program); see the build output above." >&2
  exit 1
fi
# The sample data folder and settings file beside the program, made once.
if [ -x "$build/app/vorlaf-sample" ] && [ ! -f "$build/app/VORLAF.INI" ]; then
  "$build/app/vorlaf-sample" "$build/app"
fi
exec "$program" "$@"
