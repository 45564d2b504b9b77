#!/bin/bash
# The games seed their generator from the system's millisecond timer: over several real starts
# in a window under Xvfb, the first pieces differ.
# Usage: seeds_test.sh PATH/TO/piecedrop PATH/TO/flipdrop
set -u
PIECEDROP=$1
FLIPDROP=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
LAYOUT=$(dirname "$PIECEDROP")/../layout.env
source "$HERE/pieces.sh"

# A seed one millisecond larger moves the first draw on by 48271 / (2^31 - 1), so the first draw
# goes round its range every 44.5 s of the timer: a piecedrop shape lasts about 6.4 s of it, a
# flipdrop colour about 22 s. Starts spread over more than that (plus one step between starts)
# must see two.
PD_STARTS=5
PD_SHOT_AFTER=3.5 # the first piece wholly in view and not yet landed: 4 starts span 14 s or more
FD_STARTS=11
FD_START_EVERY=3 # 10 steps of 3 s: 30 s, more than 22 s and a step
FD_SHOT_AFTER=1.0 # the first block slid in

# NAME SEEN...: passes when every start showed a piece and not all of them the same.
expect_varied() {
    local name=$1
    shift
    if printf '%s\n' "$@" | grep -qx none; then
        fail "$name: some start showed no piece: $(printf '[%s] ' "$@")"
    elif [ "$(printf '%s\n' "$@" | sort -u | wc -l)" -lt 2 ]; then
        fail "$name: every start the same: $(printf '[%s] ' "$@")"
    else
        pass "$name: $(printf '[%s] ' "$@")"
    fi
}

window_start_display || exit 1
SHOTS=$WINDOW_TMP/shots
mkdir -p "$SHOTS"

shapes=()
for start in $(seq 1 "$PD_STARTS"); do
    window_launch "$PIECEDROP" 2>>"$WINDOW_TMP/piecedrop.err" || exit 1
    sleep "$PD_SHOT_AFTER"
    window_shot "$SHOTS/piecedrop.$start.png"
    shapes+=("$(read_piece "$SHOTS/piecedrop.$start.png")")
    window_key Escape
    [ "$(window_wait_exit 5)" == 0 ] || fail "piecedrop start $start: Esc did not end it with status 0"
done
expect_varied "piecedrop: the first shape varies between starts" "${shapes[@]}"

tiles=()
for start in $(seq 1 "$FD_STARTS"); do
    [ "$start" -gt 1 ] && sleep "$(awk "BEGIN { d = $began + $FD_START_EVERY - $EPOCHREALTIME; print (d > 0 ? d : 0) }")"
    began=$EPOCHREALTIME
    window_launch "$FLIPDROP" 2>>"$WINDOW_TMP/flipdrop.err" || exit 1
    window_hold s 0.1
    sleep "$FD_SHOT_AFTER"
    window_shot "$SHOTS/flipdrop.$start.png"
    read -r top_left _ < <(read_block "$SHOTS/flipdrop.$start.png")
    tiles+=("$top_left")
    window_hold Escape 0.1
    [ "$(window_wait_exit 5)" == 0 ] || fail "flipdrop start $start: Esc did not end it with status 0"
done
expect_varied "flipdrop: the first block's top-left colour varies between starts" "${tiles[@]}"

echo "$failures failure(s)"
[ "$failures" == 0 ]
