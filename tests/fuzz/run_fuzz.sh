#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 30), seeded with the
# generated assets and the kept regression inputs: ./tests/fuzz/run_fuzz.sh [SECONDS]
# A longer run: ./tests/fuzz/run_fuzz.sh 3600
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
build=$top/build-fuzz

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DDROP_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_picture fuzz_wave fuzz_shapes flipdrop_assets piecedrop_assets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed() { # seed TARGET FILES...
  local target=$1; shift
  mkdir -p "$work/$target"
  for f in "$@"; do if [ -f "$f" ]; then cp "$f" "$work/$target/"; fi; done
}
seed fuzz_picture "$build"/flipdrop/gfx/*.png "$build"/piecedrop/gfx/*.png "$build"/piecedrop/gfx/*.bmp
seed fuzz_wave "$build"/flipdrop/sfx/*.wav
seed fuzz_shapes "$build"/piecedrop/block/blocks.txt

status=0
for target in fuzz_picture fuzz_wave fuzz_shapes; do
  regressions=$top/tests/fuzz/regressions/${target#fuzz_}
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    echo "== $target: kept regression inputs"
    "$build/tests/fuzz/$target" "$regressions"/* >"$work/$target.regressions.log" 2>&1 ||
      { cat "$work/$target.regressions.log"; status=1; }
  fi
  echo "== $target: ${seconds}s"
  (cd "$work" && "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 \
      -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work/$target" \
      >"$work/$target.log" 2>&1) || { tail -40 "$work/$target.log"; status=1; }
  grep -E '^stat::number_of_executed_units|^Done' "$work/$target.log" || true
  # Keep what it found, for a regression input.
  mkdir -p "$build/findings"
  find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
    -exec mv {} "$build/findings/" \; -exec echo "kept in $build/findings: {}" \;
done
exit $status
