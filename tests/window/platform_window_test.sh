#!/bin/bash
# The SDL backend in a real window under Xvfb: refusing to run unseen, pictures, masks, scale
# and text on screen, the caption, keys and focus, the close box, sound, pacing, CPU, the exit.
# Usage: platform_window_test.sh PATH/TO/window_probe
set -u
PROBE=$1
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

check() { # NAME COMMAND...: passes when the command succeeds
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# ---- no real display: a clear error and status 1, unless an invisible driver was asked for ----
nodisplay_err=$(mktemp)
nodisplay_home=$(mktemp -d)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$nodisplay_home" SDL_AUDIODRIVER=dummy \
    "$PROBE" pace 75 -1 5 >/dev/null 2>"$nodisplay_err"
expect_eq "no DISPLAY: exit status" "$?" 1
expect_eq "no DISPLAY: one line naming the program and the cause" \
    "$(grep -c '^window_probe: no display: ' "$nodisplay_err")/$(wc -l <"$nodisplay_err")" "1/1"
env -u SDL_VIDEODRIVER DISPLAY=:65000 HOME="$nodisplay_home" SDL_AUDIODRIVER=dummy \
    "$PROBE" pace 75 -1 5 >/dev/null 2>"$nodisplay_err"
expect_eq "dead DISPLAY: exit status" "$?" 1
expect_eq "dead DISPLAY: one line naming it" \
    "$(grep -c '^window_probe: no display: .*:65000' "$nodisplay_err")/$(wc -l <"$nodisplay_err")" "1/1"
env -u DISPLAY SDL_VIDEODRIVER=offscreen HOME="$nodisplay_home" SDL_AUDIODRIVER=dummy \
    "$PROBE" pace 75 -1 5 >/dev/null 2>"$nodisplay_err"
expect_eq "SDL_VIDEODRIVER=offscreen asked for: runs" "$?" 0
rm -rf "$nodisplay_err" "$nodisplay_home"

window_start_display || exit 1
xset r on # X auto-repeat, so a long hold sends repeats that must not count

# ---- the pictures the scene draws (see window_probe.cpp for where) ----
D=$WINDOW_TMP/files
mkdir -p "$D"
C=/usr/bin/convert
$C -size 640x240 xc:'#008000' PNG24:"$D/backdrop.png"
$C -size 32x16 xc:red -fill magenta -draw 'rectangle 16,0 31,15' PNG24:"$D/opaque.png"
$C -size 32x16 xc:none -fill blue -draw 'rectangle 0,0 7,15' -fill magenta \
    -draw 'rectangle 8,0 15,15' PNG32:"$D/alpha.png"
$C -size 16x16 xc:red -fill lime -draw 'rectangle 8,0 15,7' -fill blue -draw 'rectangle 0,8 7,15' \
    -fill yellow -draw 'rectangle 8,8 15,15' PNG24:"$D/strip.png"
$C -size 16x8 xc:cyan -fill black -draw 'rectangle 2,2 5,5' -draw 'rectangle 8,0 15,7' \
    -type TrueColor BMP3:"$D/strip.bmp"
/usr/bin/python3 "$HERE/make_beep.py" "$D/beep.wav"

# ---- a missing picture: the load error, status 1 ----
mkdir -p "$D/empty"
"$PROBE" scene "$D/empty" >/dev/null 2>"$WINDOW_TMP/missing.err"
expect_eq "missing picture: exit status" "$?" 1
missing_message=$(grep '^window_probe: ' "$WINDOW_TMP/missing.err")
check "missing picture: named ($missing_message)" grep -q 'strip.bmp' <<<"$missing_message"

# ---- the scene ----
OUT=$WINDOW_TMP/scene.out
window_launch "$PROBE" scene "$D" >"$OUT" 2>"$WINDOW_TMP/scene.err" || exit 1
for _ in $(seq 1 100); do grep -q '^ready' "$OUT" && break; sleep 0.05; done
grep -q '^ready' "$OUT" || { fail "scene never presented"; exit 1; }
sleep 0.3
expect_eq "caption" "$(xdotool getwindowname "$GAME_WIN")" "Tarnwick Application"
expect_eq "window size" "$(xdotool getwindowgeometry "$GAME_WIN" | sed -n 's/.*Geometry: //p')" "640x480"

SHOT=$WINDOW_TMP/scene.png
window_shot "$SHOT"
expect_eq "window_pixel reads the backdrop" "$(window_pixel "$SHOT" 600 400)" "008000"
pixel_table() {
    cat <<'TABLE'
0 0 000000 cleared to black
639 239 000000 cleared to black
639 479 008000 opaque backdrop, bottom right
20 20 FF0000 masked picture, scale 1
35 35 FF0000 masked picture, scale 1, last pixel
36 20 000000 magenta masked, black clear colour shows
51 35 000000 magenta masked
20 60 FF0000 scale 2
51 91 FF0000 scale 2 doubles the size
52 60 000000 scale 2, magenta masked
83 91 000000 scale 2, magenta masked
84 60 000000 beyond the scaled picture
20 260 FF0000 masked picture over the backdrop
36 260 008000 masked pixels leave the backdrop
51 275 008000 masked pixels leave the backdrop
120 260 0000FF alpha picture, opaque part
128 260 FF00FF alpha picture keeps its magenta
136 260 008000 alpha picture, transparent part
151 275 008000 alpha picture, transparent part
200 260 00FF00 strip frame 0 is cell 1
207 267 00FF00 strip frame 0 is cell 1
208 260 008000 a frame is one cell wide
220 260 0000FF strip frame 1 is cell 2, next row
247 267 FFFF00 strip frame 2 is cell 3
260 260 008000 a frame the strip lacks draws nothing
300 260 00FFFF BMP cell 0
302 262 008000 BMP black masked by default
305 265 008000 BMP black masked by default
306 266 00FFFF BMP cell 0
320 260 008000 BMP cell 1, all black, masked
327 267 008000 BMP cell 1, all black, masked
400 0 000000 fractional position: pixels from the centre past 400.7
401 0 00FF00 fractional position: first column
408 2 00FF00 fractional position: last column, last row
409 0 000000 fractional position: beyond the cell
401 3 000000 fractional position: y -4.7 leaves three rows on screen
TABLE
    grep '^expect ' "$OUT" | sed 's/^expect //; s/$/ glyph pixel/'
}
if pixel_table | /usr/bin/python3 "$HERE/check_pixels.py" "$SHOT"; then
    pass "pictures, masks, frames, scale and text on screen"
else
    fail "pictures, masks, frames, scale and text on screen"
fi

# ---- CPU of the idle 75 Hz scene ----
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$GAME_PID/stat"; }
hz=$(getconf CLK_TCK)
before=$(cpu_ticks); t0=$(date +%s%N)
sleep 5
after=$(cpu_ticks); t1=$(date +%s%N)
cpu_pct=$(awk -v t=$((after - before)) -v hz="$hz" -v ns=$((t1 - t0)) \
    'BEGIN { printf "%.1f", 100 * t / hz / (ns / 1e9) }')
echo "     idle 75 Hz scene: ${cpu_pct}% of a core"
check "idle CPU under 15% of a core" awk -v p="$cpu_pct" 'BEGIN { exit !(p < 15) }'

# ---- keys: the probe prints its reading on SIGUSR1 ----
asked=0
KEYS=
read_keys() { # sets KEYS to the probe's next reading
    asked=$((asked + 1))
    kill -USR1 "$GAME_PID"
    for _ in $(seq 1 100); do
        [ "$(grep -c '^keys' "$OUT")" -ge "$asked" ] && break
        sleep 0.02
    done
    KEYS=$(grep '^keys' "$OUT" | sed -n "${asked}p")
}
read_keys # settle: nothing pending from the start
sleep 0.1
for k in Return space Left Up Right Down s KP_Add; do window_key "$k"; done
sleep 0.1
read_keys
expect_eq "one press each, none held after release" "$KEYS" \
    "keys 13:1/0 32:1/0 37:1/0 38:1/0 39:1/0 40:1/0 83:1/0 107:1/0"
window_key space; window_key space; window_key KP_Enter; window_keydown Left
sleep 0.15
read_keys
expect_eq "two presses, keypad Enter is Enter, held key" "$KEYS" \
    "keys 13:1/0 32:2/0 37:1/1 38:0/0 39:0/0 40:0/0 83:0/0 107:0/0"
window_keyup Left
sleep 0.1
read_keys
expect_eq "reading resets counts, release ends holding" "$KEYS" \
    "keys 13:0/0 32:0/0 37:0/0 38:0/0 39:0/0 40:0/0 83:0/0 107:0/0"
window_keydown Right
sleep 1.2
read_keys
expect_eq "auto-repeat over 1.2 s adds no presses" "$KEYS" \
    "keys 13:0/0 32:0/0 37:0/0 38:0/0 39:1/1 40:0/0 83:0/0 107:0/0"
window_keyup Right
window_key space; window_keydown Up
sleep 0.15
window_focus_away || fail "focus away"
sleep 0.2
read_keys
expect_eq "losing focus forgets counts and held keys" "$KEYS" \
    "keys 13:0/0 32:0/0 37:0/0 38:0/0 39:0/0 40:0/0 83:0/0 107:0/0"
window_keyup Up
window_focus_back || fail "focus back"
sleep 0.2
window_key space
sleep 0.1
read_keys
expect_eq "keys reach the window again after focus returns" "$KEYS" \
    "keys 13:0/0 32:1/0 37:0/0 38:0/0 39:0/0 40:0/0 83:0/0 107:0/0"

# ---- the close box: a request per press, the window stays ----
window_close_box
sleep 0.3
expect_eq "one close request" "$(grep -c '^close' "$OUT")" 1
window_close_box
sleep 0.3
expect_eq "a second close request" "$(grep -c '^close' "$OUT")" 2
if kill -0 "$GAME_PID" 2>/dev/null &&
    [ -n "$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null)" ]; then
    pass "the window stays open"
else
    fail "the window went on a close request"
fi

# ---- sound: silence until P, then the beep reaches the device; two at once add up ----
AUDIO=$SDL_DISKAUDIOFILE
# The largest sample magnitude from byte OFFSET on (the device writes 16-bit samples).
audio_peak() {
    /usr/bin/python3 -c '
import array, sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
samples = array.array("h", data[:len(data) // 2 * 2])
print(max((abs(v) for v in samples), default=0))' "$AUDIO" "$1"
}
audio_size() { stat -c %s "$AUDIO"; }
if [ -s "$AUDIO" ]; then pass "the audio device is writing"; else fail "no audio written to $AUDIO"; fi
expect_eq "silence before any sound" "$(audio_peak 0)" 0
from=$(audio_size)
window_key p
sleep 0.8
expect_eq "the probe played once" "$(grep -c '^sound' "$OUT")" 1
one=$(audio_peak "$from")
check "the beep reached the device (peak $one, about 8000 wanted)" \
    awk -v a="$one" 'BEGIN { exit !(a >= 6000 && a <= 12000) }'
from=$(audio_size)
window_key d
sleep 0.8
expect_eq "the probe played twice more" "$(grep -c '^sound' "$OUT")" 3
two=$(audio_peak "$from")
check "two beeps at once add up (peak $two against $one)" \
    awk -v a="$one" -v b="$two" 'BEGIN { exit !(b > 1.7 * a && b < 2.3 * a) }'

# ---- Esc ends the scene with status 0 ----
window_hold Escape 0.2
expect_eq "Esc: exit status" "$(window_wait_exit 5)" 0
if grep -v -i -e 'disk i/o audio driver' -e 'writing to file' -e '^$' "$WINDOW_TMP/scene.err" | grep -q .; then
    fail "unexpected stderr: $(cat "$WINDOW_TMP/scene.err")"
else
    pass "no warnings from the scene"
fi

# ---- pacing against the real clock ----
pace_ms() { "$PROBE" pace "$@" 2>/dev/null | sed -n 's/^elapsed //p'; }
in_range() { [ -n "$1" ] && [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; }
ms=$(pace_ms 75 -1 150)
check "150 paced frames at 75 Hz take ${ms:-no} ms (2000 wanted)" in_range "$ms" 1998 2100
ms=$(pace_ms 60 1 120)
check "120 retraces at 60 Hz take ${ms:-no} ms (2000 wanted)" in_range "$ms" 1998 2100

# ---- no audio device: one warning, and on silently ----
SDL_AUDIODRIVER=nosuchdriver "$PROBE" pace 75 -1 5 >/dev/null 2>"$WINDOW_TMP/noaudio.err"
expect_eq "no audio device: exit status" "$?" 0
expect_eq "no audio device: one warning line" \
    "$(grep -c '^window_probe: warning: no audio' "$WINDOW_TMP/noaudio.err")/$(wc -l <"$WINDOW_TMP/noaudio.err")" "1/1"

if [ "$failures" -eq 0 ]; then echo "all window checks passed"; else echo "$failures window checks failed"; fi
[ "$failures" -eq 0 ]
