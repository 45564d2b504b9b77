#!/usr/bin/env bash
# ./bench/run.sh — builds a release build and prints, per game, the pacing, frame work, CPU,
# memory and start-up figures measured on the SDL backend under Xvfb, and the frame work of
# the games' own logic on the scripted backend.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
./scripts/setup.sh test
build=$top/build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target flipdrop piecedrop flipdrop-replay piecedrop-replay >/dev/null

# shellcheck source=../tests/window/lib.sh
source "$top/tests/window/lib.sh"
window_start_display
export SDL_AUDIODRIVER=dummy
/usr/bin/python3 "$top/bench/measure.py" "$build" "$WINDOW_TMP" "$@"
