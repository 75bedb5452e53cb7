#!/usr/bin/env bash
# "Keep the photo's own compression" as a user runs it: pellucor-batch --keep-jpeg-compression over
# photographic JPEGs (12 MP and 24 MP, quality 92, 4:2:0) with the batch-compare template (a logo
# near the bottom-right corner and an outlined text at the bottom left), against
#   floor     djpeg | cjpeg -quality 92 per photo (decode and encode again, nothing else)
#   jpegtran  jpegtran -copy all per photo (every block's coefficients decoded and coded again)
#   normal    pellucor-batch without the option, at the source's quality 92
# Each runs single-threaded (--jobs 1, one process per photo for the tools); medians of RUNS runs
# (default 5) of wall and CPU time (user + system) per photo, processes and start-up included, and
# the output size against the source's. The machine's load average is printed with the table.
#
#   bench/keep-jpeg-compare.sh     (BUILD_DIR=build RUNS=5 WORK=/tmp/pellucor-keep-jpeg COUNT12=8 COUNT24=3)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-5}
WORK=${WORK:-/tmp/pellucor-keep-jpeg}
COUNT12=${COUNT12:-8}
COUNT24=${COUNT24:-3}
TIME=/usr/bin/time

command -v djpeg >/dev/null && command -v jpegtran >/dev/null && [ -x $TIME ] || ./scripts/install-deps
BATCH=${BATCH:-"$ROOT/$BUILD_DIR/bin/pellucor-batch"}
DEMOGEN="$ROOT/$BUILD_DIR/demo/pellucor-demogen"
PROGRAM="$ROOT/$BUILD_DIR/share/pellucor"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$WORK"
[ -f "$WORK/12mp/bench_$(printf %02d $((COUNT12 - 1))).jpg" ] ||
  "$DEMOGEN" --bench-photos "$WORK/12mp" --count "$COUNT12" --size 4000x3000
[ -f "$WORK/24mp/bench_$(printf %02d $((COUNT24 - 1))).jpg" ] ||
  "$DEMOGEN" --bench-photos "$WORK/24mp" --count "$COUNT24" --size 6000x4000
"$DEMOGEN" --bench-template "$WORK/bench.tem" --program "$PROGRAM"

run_tool() { # tool corpus output
  local tool=$1 src=$2 out=$3
  rm -rf "$out" && mkdir -p "$out"
  case $tool in
    keep) "$BATCH" --template "$WORK/bench.tem" --output "$out" --format jpg --keep-jpeg-compression \
            --overwrite all --quiet --jobs 1 "$src" >/dev/null ;;
    normal) "$BATCH" --template "$WORK/bench.tem" --output "$out" --format jpg --quality 92 \
              --overwrite all --quiet --jobs 1 "$src" >/dev/null ;;
    floor) for p in "$src"/*.jpg; do djpeg "$p" | cjpeg -quality 92 > "$out/$(basename "$p")"; done ;;
    jpegtran) for p in "$src"/*.jpg; do jpegtran -copy all "$p" > "$out/$(basename "$p")"; done ;;
  esac
}
export -f run_tool
export BATCH WORK

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Prints "wall_ms cpu_ms size_vs_source" per photo.
measure() { # tool corpus
  local tool=$1 src=$2 n walls=() cpus=() out="$WORK/out-$1"
  n=$(ls "$src"/*.jpg | wc -l)
  for _ in $(seq "$RUNS"); do
    $TIME -f "%e %U %S" -o "$WORK/time.txt" bash -c "run_tool $tool $src $out"
    read -r wall user sys < "$WORK/time.txt"
    walls+=("$wall")
    cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')")
  done
  local w c ratio
  w=$(printf '%s\n' "${walls[@]}" | median)
  c=$(printf '%s\n' "${cpus[@]}" | median)
  ratio=$(awk -v a="$(cat "$out"/*.jpg | wc -c)" -v b="$(cat "$src"/*.jpg | wc -c)" 'BEGIN {printf "%.3f", a / b}')
  awk -v w="$w" -v c="$c" -v n="$n" -v r="$ratio" 'BEGIN {printf "%.0f %.0f %s\n", w * 1000 / n, c * 1000 / n, r}'
}

for corpus in 12mp 24mp; do
  declare -A wall cpu size
  for tool in floor jpegtran normal keep; do
    echo "keep-jpeg-compare: $corpus, $tool..." >&2
    read -r wall[$tool] cpu[$tool] size[$tool] < <(measure "$tool" "$WORK/$corpus")
  done
  echo
  echo "$corpus ($(ls "$WORK/$corpus"/*.jpg | wc -l) photos, medians of $RUNS runs; load average: $(cut -d' ' -f1-3 /proc/loadavg))"
  printf '%-9s %9s %9s %11s %11s\n' tool "wall ms" "CPU ms" "CPU/floor" "size/source"
  for tool in floor jpegtran normal keep; do
    printf '%-9s %9s %9s %11s %11s\n' "$tool" "${wall[$tool]}" "${cpu[$tool]}" \
      "$(awk -v a="${cpu[$tool]}" -v b="${cpu[floor]}" 'BEGIN {printf "%.2f", a / b}')" "${size[$tool]}"
  done
  unset wall cpu size
done
