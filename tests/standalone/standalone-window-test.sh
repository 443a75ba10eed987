#!/usr/bin/env bash
# Starts the stand-alone program on a private Xvfb display, waits for its window, takes a
# screenshot and asks it to quit (SIGINT is JUCE's clean-quit path), then checks the exit code.
set -euo pipefail
program="$1"
outdir="$2"
mkdir -p "$outdir"

sandbox=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$sandbox"
}
trap cleanup EXIT

# Settings and presets go to a throw-away home.
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/.config"

Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$sandbox/display" 2>"$sandbox/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$sandbox/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$sandbox/display")"

"$program" >"$sandbox/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 300); do
    window=$(xdotool search --name "Ruvona Sovel Qel Pelto" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    if ! kill -0 "$app_pid" 2>/dev/null; then echo "program exited early"; cat "$sandbox/app.log"; exit 1; fi
    sleep 0.1
done
if [ -z "$window" ]; then echo "no window appeared"; cat "$sandbox/app.log"; exit 1; fi

sleep 2 # let the editor paint
xwd -root -silent | /usr/bin/convert xwd:- "png:$outdir/standalone.png"
echo "screenshot: $outdir/standalone.png"

# A blank screen has no spread of colours; the editor has.
colours=$(/usr/bin/convert "$outdir/standalone.png" -format '%k' info:)
echo "distinct colours: $colours"
if [ "$colours" -lt 16 ]; then echo "screenshot looks blank"; exit 1; fi

kill -INT "$app_pid"
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "program did not quit"; exit 1; fi
status=0; wait "$app_pid" || status=$?
app_pid=""
echo "exit status: $status"
exit "$status"
