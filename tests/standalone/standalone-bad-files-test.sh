#!/usr/bin/env bash
# The stand-alone program beside files that once hung JUCE's XML parser at start-up: a settings file,
# a user preset and an expansion bank, each with a processing instruction followed by text. The
# window must appear, the program must quit cleanly, say which settings file it could not read and
# leave all three files as they were. A settings file the program writes itself is read again
# without complaint on the next start.
set -euo pipefail
program="$1"
outdir="$2"
mkdir -p "$outdir"

source "$(dirname "$0")/xvfb-sandbox.sh"
settings="$XDG_CONFIG_HOME/Ruvona Sovel Qel Pelto.settings"
user="$XDG_CONFIG_HOME/RuvonaSovelQelPelto/Presets/User"
expansions="$XDG_CONFIG_HOME/RuvonaSovelQelPelto/Presets/Factory/Expansions"
mkdir -p "$user" "$expansions" "$sandbox/originals"
printf '<PROPERTIES><?pi?>x</PROPERTIES>' >"$settings"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<RuvonaSovelQelPreset name="x"><?pi?>text</RuvonaSovelQelPreset>' >"$user/bad.rsqpreset"
printf '<RuvonaSovelQelExpansion name="b"><Presets><?pi?>x</Presets></RuvonaSovelQelExpansion>' >"$expansions/bad.qel"
cp "$settings" "$user/bad.rsqpreset" "$expansions/bad.qel" "$sandbox/originals/"

start_xvfb 1280x1024

# Starts the program, waits for its window, optionally takes a screenshot, and quits it (SIGINT is
# JUCE's clean-quit path).
run_once() {
    local log="$1" shot="${2:-}"
    start_program "$log"
    if [ -n "$shot" ]; then
        sleep 3
        xwd -root -silent | /usr/bin/convert xwd:- "png:$shot"
        echo "screenshot: $shot"
    fi
    quit_program
    if [ "$quit_status" -ne 0 ]; then echo "exit status $quit_status"; cat "$log"; exit 1; fi
}

run_once "$sandbox/first.log" "$outdir/standalone-beside-bad-files.png"
if ! grep -qF "Could not parse settings file: $settings" "$sandbox/first.log"; then
    echo "no message about the settings file"; cat "$sandbox/first.log"; exit 1
fi
for f in "$settings" "$user/bad.rsqpreset" "$expansions/bad.qel"; do
    if ! cmp -s "$f" "$sandbox/originals/$(basename "$f")"; then echo "changed: $f"; exit 1; fi
done
echo "window opened beside the bad files; all three left as they were"

rm "$settings"
run_once "$sandbox/second.log"
if [ ! -f "$settings" ]; then echo "no settings file written"; exit 1; fi
run_once "$sandbox/third.log"
if grep -q "Could not parse settings file" "$sandbox/third.log"; then
    echo "the program's own settings file was refused"; cat "$settings"; exit 1
fi
echo "the program's own settings file reads back"
