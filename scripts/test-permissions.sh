#!/usr/bin/env bash
# Runs the tests of file permissions (CTest label "permissions") of a built
# tree as a process that file modes bind. They skip themselves where the
# process writes through file modes, as root does; as root they run here
# with the capabilities that allow that dropped (permitted, effective,
# inherited and bounding sets). The build tree stays reachable: it belongs
# to root, and root keeps its user id. Usage: scripts/test-permissions.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
export QT_QPA_PLATFORM=offscreen

run=()
if [ "$(id -u)" -eq 0 ]; then
  caps=-dac_override,-dac_read_search,-fowner
  run=(setpriv --inh-caps="$caps" --bounding-set="$caps")
  # Never pass with tests that skipped: the drop must really bind.
  probe=$(mktemp)
  chmod 444 "$probe"
  if "${run[@]}" sh -c 'echo x >"$1"' sh "$probe" 2>/dev/null </dev/null; then
    rm -f "$probe"
    echo "test-permissions: file modes still do not bind after dropping capabilities" >&2
    exit 1
  fi
  rm -f "$probe"
fi
"${run[@]}" ctest --test-dir "$build" -L permissions --no-tests=error --output-on-failure \
  -j"$(nproc)" </dev/null
