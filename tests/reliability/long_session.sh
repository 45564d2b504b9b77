#!/usr/bin/env bash
# A long session on the scripted backend: FRAMES frames of each game (default 10 million), in
# 500 stretches, each begun with the key that starts a new game. Memory must stay flat: the peak
# resident size of the long run may exceed that of a run a tenth as long by at most 1 MB. (Both
# scripts have the same number of lines: the replay tool keeps its script in memory.)
# Not part of ./test (it takes a few minutes): tests/reliability/long_session.sh [FRAMES] [BUILD]
set -euo pipefail
frames=${1:-10000000}
build=${2:-$(cd "$(dirname "$0")/../.." && pwd)/build}

script() { # script GAME_START_KEY FRAMES
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
key, frames = sys.argv[1], int(sys.argv[2])
stretches = 500
chunk = frames // stretches
for _ in range(stretches):
    print("press", key)
    print("frames", chunk)
print("dump score")
PY
}

peak_kb() { # peak_kb TOOL KEY FRAMES
  local out
  out=$( { script "$2" "$3" | /usr/bin/time -f 'peak %M' "$1" >/dev/null; } 2>&1 )
  echo "$out" | awk '/^peak/ {print $2}'
}

status=0
for game in flipdrop:83 piecedrop:13; do
  tool=$build/replay/${game%%:*}-replay
  key=${game##*:}
  start=$(date +%s)
  short=$(peak_kb "$tool" "$key" $((frames / 10)))
  long=$(peak_kb "$tool" "$key" "$frames")
  echo "${game%%:*}: peak resident ${short} kB after $((frames / 10)) frames, ${long} kB after $frames frames ($(( $(date +%s) - start )) s)"
  if [ "$long" -gt $((short + 1024)) ]; then
    echo "${game%%:*}: memory grows over the session" >&2
    status=1
  fi
done
exit $status
