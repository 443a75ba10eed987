#!/usr/bin/env bash
# Without a display it can reach, the stand-alone program says so and exits with status 1, instead
# of crashing inside the window layer.
set -euo pipefail
program="$1"
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/.config"

# A display number with no server behind it.
number=917
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done

check() {
    local what="$1" expected="$2"
    shift 2
    local status=0
    "$@" >"$sandbox/out.log" 2>&1 || status=$?
    echo "$what: status $status: $(cat "$sandbox/out.log")"
    if [ "$status" -ne 1 ]; then echo "expected status 1"; exit 1; fi
    if ! grep -q -- "$expected" "$sandbox/out.log"; then echo "expected the message: $expected"; exit 1; fi
}

check "unreachable display" "the X display \":$number\" cannot be opened" env DISPLAY=":$number" "$program"
check "no DISPLAY" "DISPLAY is not set" env -u DISPLAY "$program"
check "empty DISPLAY" "DISPLAY is not set" env DISPLAY= "$program"
