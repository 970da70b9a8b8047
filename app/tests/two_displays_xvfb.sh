#!/usr/bin/env bash
# The real program on two virtual X displays of one user: a copy started on
# the second display runs there instead of handing over to the copy of the
# first; a second start on the second display hands over to that display's
# copy, whose warning shows there and not on the first display. Screenshots
# of both displays go to the test artefacts.
# Usage: two_displays_xvfb.sh <vorlaf> <artefacts-dir> [<vorlaf-sample>]
set -euo pipefail
program=$1
artifacts=$2
sample=${3:-}
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private copy per display, each with its own settings file and sample
# database, so neither opens the other's file read-only.
for d in first second; do
  mkdir -p "$work/$d"
  cp "$program" "$work/$d/vorlaf"
  if [ -n "$sample" ] && [ -x "$sample" ]; then "$sample" "$work/$d" >/dev/null; fi
done

# What both sessions share: waiting for a window, taking a screenshot.
cat >"$work/common.sh" <<'INNER'
set -euo pipefail
unset QT_QPA_PLATFORM
# Waits until a top-level window titled $1 is on this display, or fails.
await_window() {
  for _ in $(seq 1 150); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; then return 0; fi
    sleep 0.1
  done
  echo "no window \"$1\" on display $DISPLAY" >&2
  return 1
}
has_window() { xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; }
end_program() {
  kill -TERM "$1"
  local rc=0
  wait "$1" || rc=$?
  if [ "$rc" -ne 0 ]; then echo "the program on $DISPLAY ended with $rc" >&2; return 1; fi
}
INNER

# The second display: its own copy runs, and a second start there hands over.
cat >"$work/second.sh" <<'INNER'
#!/usr/bin/env bash
work=$1
source "$work/common.sh"
"$work/second/vorlaf" >"$work/second.log" 2>&1 &
pid=$!
await_window "Vorl 4.0 AF Xe" || { cat "$work/second.log" >&2; exit 1; }
sleep 3  # the start-up sequence
if ! kill -0 "$pid" 2>/dev/null; then echo "the copy on the second display ended" >&2; exit 1; fi
if has_window "Vorl 4.1 AF Xe"; then echo "a box shows on the second display at start" >&2; exit 1; fi
rc=0
timeout 30 "$work/second/vorlaf" >"$work/third.log" 2>&1 || rc=$?
if [ "$rc" -ne 0 ]; then echo "the second start on the second display ended with $rc" >&2; exit 1; fi
await_window "Vorl 4.1 AF Xe"  # "No puede abrir otra instancia del software."
import -window root "$work/second.png"
end_program "$pid"
INNER

cat >"$work/first.sh" <<'INNER'
#!/usr/bin/env bash
work=$1
source "$work/common.sh"
"$work/first/vorlaf" >"$work/first.log" 2>&1 &
pid=$!
await_window "Vorl 4.0 AF Xe" || { cat "$work/first.log" >&2; exit 1; }
sleep 3
xvfb-run -a -s "-screen 0 1024x768x24" "$work/second.sh" "$work"
if has_window "Vorl 4.1 AF Xe"; then echo "a box of the second display shows on the first" >&2; exit 1; fi
import -window root "$work/first.png"
end_program "$pid"
INNER

chmod +x "$work/first.sh" "$work/second.sh"
export VORLAF_INSTANCE="vorlaf-displays-$$"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/first.sh" "$work"
cp "$work/first.png" "$artifacts/two_displays_first.png"
cp "$work/second.png" "$artifacts/two_displays_second.png"
echo "screenshots: $artifacts/two_displays_first.png $artifacts/two_displays_second.png"
