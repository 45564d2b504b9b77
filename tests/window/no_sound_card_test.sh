#!/bin/bash
# A game started with no audio driver named, as a player starts it: on a machine without a sound
# card stderr holds our one warning line and nothing from the sound libraries underneath.
# Usage: no_sound_card_test.sh PATH/TO/flipdrop (its gfx/ and sfx/ beside it)
set -u
GAME=$1
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

window_start_display || exit 1
unset SDL_AUDIODRIVER SDL_DISKAUDIOFILE
err=$WINDOW_TMP/stderr
window_launch "$GAME" 2>"$err" || { cat "$err" >&2; exit 1; }
sleep 0.5
window_hold Escape 0.3
status=$(window_wait_exit 10)

failures=0
if [ "$status" != 0 ]; then
    echo "FAIL - exit status $status, wanted 0"
    failures=1
fi
# With a sound card there is no warning at all; without one, just ours.
if [ "$(grep -cv '^flipdrop: warning: no audio' "$err")" != 0 ] || [ "$(wc -l <"$err")" -gt 1 ]; then
    echo "FAIL - stderr holds more than our one warning line:"
    sed 's/^/    /' "$err"
    failures=1
else
    echo "ok   - stderr: $(cat "$err")"
fi
exit $failures
