#!/usr/bin/env bash
# Starts the stand-alone program on a private Xvfb screen of the given size, checks that the whole
# window (title bar and Options button included) is on the screen, opens the Options menu by
# clicking where the button is, takes screenshots, quits (SIGINT is JUCE's clean-quit path) and
# checks the exit code and where the settings were written.
set -euo pipefail
program="$1"
outdir="$2"
screen="${3:-1920x1200}"
screen_w="${screen%x*}"
screen_h="${screen#*x}"
mkdir -p "$outdir"

source "$(dirname "$0")/xvfb-sandbox.sh"
start_xvfb "$screen"
start_program "$sandbox/app.log"

# A blank screen has no spread of colours; the painted editor has. A slow build (a sanitizer's)
# takes many seconds to paint, so the screen is looked at until the editor is there.
shot="$outdir/standalone-$screen.png"
colours=0
for _ in $(seq 1 60); do
    sleep 1
    xwd -root -silent | /usr/bin/convert xwd:- "png:$shot"
    colours=$(/usr/bin/convert "$shot" -format '%k' info:)
    [ "$colours" -ge 16 ] && break
done
echo "screenshot: $shot"
echo "distinct colours: $colours"
if [ "$colours" -lt 16 ]; then echo "screenshot looks blank"; exit 1; fi

# The program's window as it is now (a slow start may replace the first one it showed).
read_geometry() {
    X=-1 Y=-1 WIDTH=0 HEIGHT=0
    window=$(xdotool search --onlyvisible --name "Ruvona Sovel Qel Pelto" 2>/dev/null | head -n1 || true)
    if [ -n "$window" ]; then eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null || true)"; fi
}
on_screen() {
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && [ $((Y + HEIGHT)) -le "$screen_h" ]
}
# A slow build may still be fitting the window, so it gets up to 30 s to be wholly on the screen.
check_on_screen() {
    for _ in $(seq 1 60); do
        read_geometry
        on_screen && break
        sleep 0.5
    done
    echo "screen ${screen_w}x${screen_h}, window ${WIDTH}x${HEIGHT} at ${X},${Y} ($1)"
    if ! on_screen; then
        echo "the window is not wholly on the screen; the program's windows:"
        for w in $(xdotool search --name "Ruvona Sovel Qel Pelto" 2>/dev/null); do
            xdotool getwindowgeometry "$w" 2>&1 || true
        done
        exit 1
    fi
}
check_on_screen "at start"

# The Options button sits at the left of the title bar; a click there opens its menu, a new window.
# A sanitizer build, many times slower, loses a click made in its first seconds now and then (JUCE's
# own window did too): one that opens nothing within 10 s is made again, up to three times.
windows_before=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | wc -l)
windows_after="$windows_before"
for _ in 1 2 3; do
    xdotool mousemove $((X + 30)) $((Y + 12)) click 1
    for _ in $(seq 1 20); do
        sleep 0.5
        windows_after=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | wc -l)
        [ "$windows_after" -gt "$windows_before" ] && break
    done
    [ "$windows_after" -gt "$windows_before" ] && break
    echo "no menu 10 s after a click on the Options button: clicking again"
done
sleep 0.5 # let the menu paint
menu_shot="$outdir/standalone-$screen-options.png"
xwd -root -silent | /usr/bin/convert xwd:- "png:$menu_shot"
echo "screenshot with the Options menu: $menu_shot"
if [ "$windows_after" -le "$windows_before" ]; then echo "clicking the Options button opened no menu"; exit 1; fi

# Its last item, "Reset to default state", builds a new editor at full size: the window must fit again.
xdotool key Up
sleep 0.3
xdotool key Return
sleep 2
check_on_screen "after Reset to default state"

quit_program
echo "exit status: $quit_status"

# The device settings go to the same application-data folder as the presets.
if [ ! -f "$XDG_CONFIG_HOME/Ruvona Sovel Qel Pelto.settings" ]; then
    echo "no settings file in \$XDG_CONFIG_HOME"; ls -laR "$sandbox"; exit 1
fi
if [ -e "$HOME/.config/Ruvona Sovel Qel Pelto.settings" ]; then echo "settings written to ~/.config"; exit 1; fi
exit "$quit_status"
