#!/usr/bin/env bash
# Starts the real program on a virtual X display with a sample database,
# waits for its main window, takes a screenshot into the test artefacts and
# closes the program the normal way (SIGTERM closes the main window).
# Usage: smoke_xvfb.sh <vorlaf> <artefacts-dir> [<vorlaf-sample>]
set -euo pipefail
program=$1
artifacts=$2
sample=${3:-}
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private copy, so the settings file beside it is ours.
cp "$program" "$work/vorlaf"
if [ -n "$sample" ] && [ -x "$sample" ]; then
  "$sample" "$work" >/dev/null
fi

cat >"$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
work=$1
shot=$2
unset QT_QPA_PLATFORM
export VORLAF_INSTANCE="vorlaf-smoke-$$"
"$work/vorlaf" >"$work/program.log" 2>&1 &
pid=$!
# The main window shows at once; the splash sequence takes about two seconds.
found=""
for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Vorl 4.0 AF Xe"'; then found=1; break; fi
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$found" ]; then
  echo "the main window did not appear" >&2
  cat "$work/program.log" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
# Let the start-up sequence finish and the groups window open.
for _ in $(seq 1 100); do
  if ! xwininfo -root -tree 2>/dev/null | grep -q '620x308'; then break; fi
  sleep 0.1
done
sleep 1
import -window root "$shot"
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "the program ended with $rc" >&2
  cat "$work/program.log" >&2
  exit 1
fi
INNER
chmod +x "$work/session.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/session.sh" "$work" "$artifacts/main_window.png"
echo "screenshot: $artifacts/main_window.png"
