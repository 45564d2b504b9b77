#!/bin/bash
# Both games in a real window under Xvfb with each renderer SDL offers here: the picture shows
# with SDL_RENDER_DRIVER=opengl as with software; and no frame is shown before its deadline.
# Usage: renderers_test.sh PATH/TO/flipdrop PATH/TO/piecedrop
set -u
FLIPDROP=$1
PIECEDROP=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

RENDERERS="opengl software"
# Points where nothing but the background picture shows: flipdrop right of its well, between
# the preview and the score panel; piecedrop in its title column and its panels.
FLIPDROP_BACKGROUND_POINTS="600,250 620,10"
PIECEDROP_BACKGROUND_POINTS="30,50 600,300 20,470"
# The least share of a screenshot's pixels that are not black.
LEAST_LIT_SHARE=0.5
# Seconds of play the frame log covers, and the frames a second each game shows.
FLIPDROP_LOGGED_SECONDS=8
PIECEDROP_LOGGED_SECONDS=4
FLIPDROP_FRAME_RATE=30
PIECEDROP_FRAME_RATE=75
# The least share of those frames the log must hold.
LEAST_LOGGED_SHARE=0.8
# What a GL renderer maps into the process here (Mesa's software rasteriser).
GL_LIBRARY_PATTERN='swrast_dri|libGLX_mesa'

window_start_display || exit 1
export SDL_AUDIODRIVER=dummy

# The share of pixels of picture FILE that are not black.
lit_share() {
    "$WINDOW_CONVERT" "$1" -fill white +opaque black -colorspace gray -format '%[fx:mean]' info:
}

# Pixels of SHOT that differ once PICTURE is laid over it: 0 when PICTURE shows on top.
pixels_not_covered_by() {
    "$WINDOW_CONVERT" "$1" "$2" -compose over -composite "$WINDOW_TMP/covered.png"
    compare -metric AE "$1" "$WINDOW_TMP/covered.png" null: 2>&1
}

# Checks that SHOT has the background picture BG at each point of POINTS.
check_background() { # NAME SHOT BG POINTS
    local point x y
    for point in $4; do
        x=${point%,*}
        y=${point#*,}
        expect_eq "$1: background at $x,$y" "$(window_pixel "$2" "$x" "$y")" \
            "$(window_pixel "$3" "$x" "$y")"
    done
}

# Whether the running game has a GL driver mapped.
uses_gl() { grep -q -E "$GL_LIBRARY_PATTERN" "/proc/$GAME_PID/maps"; }

# Ends flipdrop (Esc held) or piecedrop (Esc pressed) and checks it left with status 0.
end_game() { # NAME
    window_hold Escape 0.2
    expect_eq "$1: exit status after Esc" "$(window_wait_exit 5)" 0
}

# ---- each renderer shows each game's picture ----
for renderer in $RENDERERS; do
    for game in flipdrop piecedrop; do
        program=$FLIPDROP
        [ "$game" = piecedrop ] && program=$PIECEDROP
        name="$game, $renderer"
        # Under the address sanitizer: Mesa's GL driver leaves a few allocations at the end,
        # after it is unloaded, so no suppression can name it; leaks are checked only in the
        # runs without it.
        asan=${ASAN_OPTIONS:-}
        [ "$renderer" = opengl ] && asan="${asan:+$asan:}detect_leaks=0"
        ASAN_OPTIONS=$asan SDL_RENDER_DRIVER=$renderer window_launch "$program" >/dev/null \
            2>"$WINDOW_TMP/$game.$renderer.err" || { fail "$name: no window"; continue; }
        sleep 1
        if [ "$renderer" = opengl ]; then
            if uses_gl; then pass "$name: a GL driver draws"; else fail "$name: no GL driver loaded"; fi
        elif uses_gl; then
            fail "$name: a GL driver is loaded"
        fi
        shot=$WINDOW_TMP/$game.$renderer.png
        window_shot "$shot"
        share=$(lit_share "$shot")
        if awk -v s="$share" -v least="$LEAST_LIT_SHARE" 'BEGIN { exit !(s >= least) }'; then
            pass "$name: not black ($share of the pixels lit)"
        else
            fail "$name: $share of the pixels lit, at least $LEAST_LIT_SHARE wanted"
        fi
        gfx=$(dirname "$program")/gfx
        if [ "$game" = flipdrop ]; then
            expect_eq "$name: the waiting screen's overlay lies on top" \
                "$(pixels_not_covered_by "$shot" "$gfx/go.png")" 0
            check_background "$name" "$shot" "$gfx/bg.png" "$FLIPDROP_BACKGROUND_POINTS"
        else
            check_background "$name" "$shot" "$gfx/bg.png" "$PIECEDROP_BACKGROUND_POINTS"
        fi
        end_game "$name"
        expect_eq "$name: nothing on stderr" "$(cat "$WINDOW_TMP/$game.$renderer.err")" ""
    done
done
# The waiting screen is one fixed picture: both renderers must draw it alike, pixel for pixel.
expect_eq "flipdrop's waiting screen alike under both renderers" \
    "$(compare -metric AE "$WINDOW_TMP/flipdrop.opengl.png" "$WINDOW_TMP/flipdrop.software.png" \
        null: 2>&1)" 0

# ---- no frame shown before its deadline, from the frame log of a game at play ----
# Prints the number of frames of log FILE shown early, the most early in ms, and the p99 of
# |shown - deadline| in ms.
early_frames() {
    "$WINDOW_PYTHON" -c '
import math, sys
offs = [(int(w[4]) - int(w[2])) / 1e6 for w in map(str.split, open(sys.argv[1])) if w[0] == "frame"]
early = [-o for o in offs if o < 0]
size = sorted(abs(o) for o in offs)
print(len(early), "%.3f" % max(early, default=0),
      "%.3f" % (size[math.ceil(0.99 * len(size)) - 1] if size else 0))' "$1"
}
for game in flipdrop piecedrop; do
    program=$FLIPDROP
    seconds=$FLIPDROP_LOGGED_SECONDS
    rate=$FLIPDROP_FRAME_RATE
    if [ "$game" = piecedrop ]; then
        program=$PIECEDROP
        seconds=$PIECEDROP_LOGGED_SECONDS
        rate=$PIECEDROP_FRAME_RATE
    fi
    log=$WINDOW_TMP/$game.frames
    DROP_BENCH_LOG=$log window_launch "$program" >/dev/null 2>&1 || { fail "$game: no window"; continue; }
    sleep 0.3
    [ "$game" = flipdrop ] && window_key s # play: rows sent change from frame to frame
    sleep "$seconds"
    end_game "$game, frame log"
    if [ ! -s "$log" ]; then
        fail "$game: no frame log written"
        continue
    fi
    read -r early most p99 <<<"$(early_frames "$log")"
    frames=$(grep -c '^frame' "$log")
    least=$(awk -v s="$seconds" -v r="$rate" -v share="$LEAST_LOGGED_SHARE" 'BEGIN { printf "%d", s * r * share }')
    if [ "$frames" -ge "$least" ]; then
        pass "$game: $frames frames logged (at least $least wanted)"
    else
        fail "$game: $frames frames logged, at least $least wanted"
    fi
    echo "     $game: p99 |shown - deadline| $p99 ms"
    expect_eq "$game: frames shown before their deadline (the most by $most ms)" "$early" 0
done

if [ "$failures" -eq 0 ]; then echo "all renderer checks passed"; else echo "$failures renderer checks failed"; fi
[ "$failures" -eq 0 ]
