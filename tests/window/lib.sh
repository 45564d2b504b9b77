# shellcheck shell=bash
# Real-window test helpers: a virtual X display, a game started in it, real key events, screenshots.
# Source this file from bash; every function fails loudly. Everything started here is stopped on exit.

WINDOW_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WINDOW_CONVERT=/usr/bin/convert
WINDOW_PYTHON=/usr/bin/python3

XVFB_PID=
GAME_PID=
GAME_WIN=
WINDOW_STEAL_PID=
WINDOW_TMP=

# Checks: each prints one line, "ok   - ..." or "FAIL - ..."; failures counts the FAILs.
failures=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }
expect_eq() { # NAME GOT WANTED
    if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', wanted '$3'"; fi
}
expect_ne() { # NAME GOT UNWANTED
    if [ "$2" != "$3" ]; then pass "$1"; else fail "$1: still '$2'"; fi
}

window_fail() {
    echo "window test: $*" >&2
    return 1
}

window_cleanup() {
    local pid
    for pid in "$GAME_PID" "$WINDOW_STEAL_PID" "$XVFB_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    if [ -n "$WINDOW_TMP" ] && [ -d "$WINDOW_TMP" ] && [ -z "${WINDOW_KEEP_TMP:-}" ]; then
        rm -rf "$WINDOW_TMP"
    fi
}

# Starts Xvfb on a free display and points the environment at it (and at a private HOME).
window_start_display() {
    WINDOW_TMP=$(mktemp -d "${TMPDIR:-/tmp}/window.XXXXXX") || return 1
    trap window_cleanup EXIT
    local fdfile=$WINDOW_TMP/display
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$fdfile" \
        >"$WINDOW_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { cat "$WINDOW_TMP/xvfb.log" >&2; window_fail "Xvfb died"; return 1; }
        sleep 0.05
    done
    [ -s "$fdfile" ] || { window_fail "Xvfb gave no display number within 5 s"; return 1; }
    DISPLAY=:$(tr -d '\n' <"$fdfile")
    export DISPLAY
    export HOME=$WINDOW_TMP
    export SDL_VIDEODRIVER=x11
    export SDL_AUDIODRIVER=disk
    export SDL_DISKAUDIOFILE=$WINDOW_TMP/audio.raw
}

# Starts CMD in the background; sets GAME_PID, and GAME_WIN once its window is visible.
# A small watcher records the exit status in a file, so window_wait_exit works from a $(...) too.
window_launch() {
    WINDOW_LAUNCHES=$((${WINDOW_LAUNCHES:-0} + 1))
    local pidfile=$WINDOW_TMP/game.$WINDOW_LAUNCHES.pid
    WINDOW_STATUS_FILE=$WINDOW_TMP/game.$WINDOW_LAUNCHES.status
    ( "$@" & echo $! >"$pidfile"; wait $!; echo $? >"$WINDOW_STATUS_FILE" ) &
    for _ in $(seq 1 100); do
        [ -s "$pidfile" ] && break
        sleep 0.01
    done
    GAME_PID=$(cat "$pidfile" 2>/dev/null)
    [ -n "$GAME_PID" ] || { window_fail "could not start '$*'"; return 1; }
    # Poll rather than one long --sync search, so a program that dies at start fails at once.
    GAME_WIN=
    local deadline=$((SECONDS + 10))
    while [ "$SECONDS" -le "$deadline" ]; do
        GAME_WIN=$(timeout 2 xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -n 1)
        [ -n "$GAME_WIN" ] && return 0
        if [ -s "$WINDOW_STATUS_FILE" ]; then
            window_fail "'$*' exited with status $(cat "$WINDOW_STATUS_FILE") before showing a window"
            return 1
        fi
        sleep 0.05
    done
    window_fail "no window from '$*' within 10 s"
    return 1
}

# Real key events (XTEST) to the focused window, which is the game's unless focus was moved away.
window_key()     { xdotool key "$1"; }
window_keydown() { xdotool keydown "$1"; }
window_keyup()   { xdotool keyup "$1"; }

# Holds key K down for SECONDS (fractions allowed).
window_hold() {
    window_keydown "$1" && sleep "$2" && window_keyup "$1"
}

# Screenshot of the whole display (the game's window sits at 0,0 with no window manager).
window_shot() { import -window root "$1"; }

# Prints the colour at X,Y of picture FILE as RRGGBB.
window_pixel() {
    "$WINDOW_CONVERT" "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

# Presses the window's close box: a WM_DELETE_WINDOW message, as a window manager sends it.
window_close_box() {
    "$WINDOW_PYTHON" "$WINDOW_LIB_DIR/close_box.py" "$GAME_WIN"
}

# Sets WINDOW_OTHER to a small window beside the game's (at 0,0), made on first use.
window_other() {
    if [ -z "$WINDOW_STEAL_PID" ]; then
        xmessage -title "window-steal-$$" -geometry +0+0 steal >/dev/null 2>&1 &
        WINDOW_STEAL_PID=$!
    fi
    WINDOW_OTHER=$(timeout 10 xdotool search --sync --onlyvisible --name "^window-steal-$$\$" 2>/dev/null | head -n 1)
    [ -n "$WINDOW_OTHER" ] || { window_fail "no focus-stealing window"; return 1; }
}

# Gives focus to another window, and back to the game.
window_focus_away() {
    window_other || return 1
    xdotool windowfocus --sync "$WINDOW_OTHER"
}

window_focus_back() {
    xdotool windowfocus --sync "$GAME_WIN"
}

# Waits up to SECONDS for the game to end and prints its exit status, or "timeout" (and kills it).
window_wait_exit() {
    local deadline=$((SECONDS + $1))
    while [ ! -s "$WINDOW_STATUS_FILE" ] && [ "$SECONDS" -le "$deadline" ]; do
        sleep 0.05
    done
    if [ -s "$WINDOW_STATUS_FILE" ]; then
        cat "$WINDOW_STATUS_FILE"
    else
        kill -KILL "$GAME_PID" 2>/dev/null
        echo timeout
    fi
}
