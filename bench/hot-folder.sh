#!/usr/bin/env bash
# Times pellucor-batch --watch: the latency from a photo's close in the watched folder to its
# output (median over 50 photos dropped one at a time), and 200 photos dropped at once against the
# same photos as one batch. Photos: copies of the demo photos (build/share/pellucor/Demo), or
# PHOTO=<a JPEG>. Usage: bench/hot-folder.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
batch="$build/bin/pellucor-batch"
demo="$build/share/pellucor/Demo"
photo=${PHOTO:-$(find "$demo/photos" -maxdepth 1 -name '*.jpg' | sort | head -n1)}
work=$(mktemp -d)
trap 'kill "$watcher" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME="$work/home" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$work/in" "$work/out" "$work/stock"
tem="$demo/Sample.tem"
echo "photo: $photo ($(identify -format '%wx%h' "$photo" 2>/dev/null || echo '?')), template: $tem"

now_ns() { date +%s%N; }
wait_for() { # $1 files in $2, looked at every $3 seconds (default 5 ms)
  until [ "$(find "$2" -maxdepth 1 -type f -not -name '.*' | wc -l)" -ge "$1" ]; do sleep "${3:-0.005}"; done
}

"$batch" --watch "$work/in" --template "$tem" --output "$work/out" --quiet >/dev/null 2>&1 &
watcher=$!
sleep 2
latencies=()
for i in $(seq -w 1 50); do
  cp "$photo" "$work/in/lat$i.jpg" # cp closes the file when it returns
  closed=$(now_ns)
  wait_for "$i" "$work/out"
  out=$(find "$work/out" -maxdepth 1 -name "lat$i.*" -not -name '.*')
  # The output's own time stamp: when its bytes were written, before it was renamed into place.
  written=$(stat -c %.9Y "$out" | tr -d .)
  latencies+=($(( (written - closed) / 1000000 )))
done
median=$(printf '%s\n' "${latencies[@]}" | sort -n | sed -n 25p)
echo "--watch latency, close to output (ms): median $median, min $(printf '%s\n' "${latencies[@]}" | sort -n | head -n1), max $(printf '%s\n' "${latencies[@]}" | sort -n | tail -n1)"

for i in $(seq -w 1 200); do cp "$photo" "$work/stock/p$i.jpg"; done
rm -rf "$work/out2"; mkdir "$work/out2"
kill -TERM "$watcher"; wait "$watcher" || true
"$batch" --watch "$work/in" --template "$tem" --output "$work/out2" --quiet >"$work/groups.txt" 2>&1 &
watcher=$!
sleep 2
wait_for 50 "$work/out2" # the latency photos first
start=$(now_ns)
mv "$work/stock"/p*.jpg "$work/in/"
# Looked at seldom, so the looking takes no time from the watcher (the batch below is not looked at).
wait_for 250 "$work/out2" 0.1
dropped=$(( ($(now_ns) - start) / 1000000 ))
kill -TERM "$watcher"; wait "$watcher" || true
mkdir "$work/alone"
for i in $(seq -w 1 200); do cp "$photo" "$work/alone/p$i.jpg"; done
start=$(now_ns)
"$batch" --template "$tem" --output "$work/out3" --quiet "$work/alone" >/dev/null
one=$(( ($(now_ns) - start) / 1000000 ))
echo "200 photos dropped at once: $dropped ms until the last output, in $(grep -c ' written, ' "$work/groups.txt") groups (50 before them); as one batch: $one ms"
