# Sourced by the stand-alone program's window tests, after `program` is set: a throw-away home (the
# config folder moved elsewhere), a private Xvfb screen, and the program started and quit as a
# user would (SIGINT is JUCE's clean-quit path). Whatever is left running is ended on exit.
sandbox=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$sandbox"
}
trap cleanup EXIT

mkdir -p "$sandbox/home" "$sandbox/xdg"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/xdg"

# start_xvfb WxH: a screen of that size on a free display number, made this process's DISPLAY.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$sandbox/display" 2>"$sandbox/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 1 100); do [ -s "$sandbox/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$sandbox/display")"
}

# start_program LOG: starts the program and waits up to 30 s for its window (in `window`).
start_program() {
    local log="$1"
    "$program" >"$log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 1 300); do
        window=$(xdotool search --name "Ruvona Sovel Qel Pelto" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        if ! kill -0 "$app_pid" 2>/dev/null; then echo "program exited early"; cat "$log"; exit 1; fi
        sleep 0.1
    done
    if [ -z "$window" ]; then echo "no window appeared within 30 s"; cat "$log"; exit 1; fi
}

# quit_program: asks the program to quit and waits up to 30 s; its exit status is in `quit_status`.
quit_program() {
    kill -INT "$app_pid"
    for _ in $(seq 1 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then echo "program did not quit"; exit 1; fi
    quit_status=0
    wait "$app_pid" || quit_status=$?
    app_pid=""
}
