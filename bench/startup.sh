#!/usr/bin/env bash
# Where a lone pellucor-batch process spends its time: --version, the libraries a run loads, the
# fixed cost of a run (a 64 x 48 photo with the whole-batch benchmark's template: logo and text)
# and a 12 MP JPEG against the djpeg | cjpeg floor for the same photo, process included. CPU time
# (user + system) and wall time, medians of RUNS runs; on a shared machine the CPU times are the
# ones to compare.
#
#   bench/startup.sh        (BUILD_DIR=build RUNS=7 WORK=/tmp/pellucor-startup BASELINE=<binary>)
#   NO_BUILD=1  time what is built (BATCH=<binary>, DEMOGEN=<pellucor-demogen>, PROGRAM=<folder>)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-7}
WORK=${WORK:-/tmp/pellucor-startup}
BATCH=${BATCH:-"$ROOT/$BUILD_DIR/bin/pellucor-batch"}
command -v djpeg >/dev/null || ./scripts/install-deps
[ "${NO_BUILD:-0}" = 1 ] || cmake --build "$BUILD_DIR" -j2 --target pellucor-batch pellucor-demogen pellucor_assets >/dev/null

mkdir -p "$WORK/home/.config" "$WORK/out"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" QT_QPA_PLATFORM=offscreen
DEMOGEN=${DEMOGEN:-"$ROOT/$BUILD_DIR/demo/pellucor-demogen"}
PROGRAM=${PROGRAM:-"$ROOT/$BUILD_DIR/share/pellucor"}
[ -f "$WORK/12mp/bench_00.jpg" ] || "$DEMOGEN" --bench-photos "$WORK/12mp" --count 1 --size 4000x3000 2>/dev/null
[ -f "$WORK/tiny/bench_00.jpg" ] || "$DEMOGEN" --bench-photos "$WORK/tiny" --count 1 --size 64x48 2>/dev/null
"$DEMOGEN" --bench-template "$WORK/bench.tem" --program "$PROGRAM" 2>/dev/null

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Prints "wall_ms cpu_ms" of RUNS runs of the command.
timed() {
  local walls=() cpus=()
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %U %S" -o "$WORK/time.txt" "$@" >/dev/null 2>&1
    read -r e u s < "$WORK/time.txt"
    walls+=("$e")
    cpus+=("$(awk -v u="$u" -v s="$s" 'BEGIN {print u + s}')")
  done
  printf '%.0f %.0f\n' "$(printf '%s\n' "${walls[@]}" | median | awk '{print $1 * 1000}')" \
    "$(printf '%s\n' "${cpus[@]}" | median | awk '{print $1 * 1000}')"
}
libraries() { # the shared objects a command maps, as the dynamic loader reports them
  LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u | grep -vc 'file=$' || true
}
job=(--template "$WORK/bench.tem" --output "$WORK/out" --format jpg --quality 98 --overwrite all --quiet)
floor() { djpeg "$1" | cjpeg -quality 98 -sample 1x1 > "$WORK/out/floor.jpg"; }
export -f floor
export WORK

echo "pellucor-batch start-up, medians of $RUNS runs (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-34s | %8s %8s | %9s\n' "" "wall ms" "CPU ms" "libraries"
rows() { # label binary
  local label=$1 exe=$2
  read -r w c < <(timed "$exe" --version)
  printf '%-34s | %8s %8s | %9s\n' "$label --version" "$w" "$c" "$(libraries "$exe" --version)"
  read -r w c < <(timed "$exe" "${job[@]}" "$WORK/tiny/bench_00.jpg")
  printf '%-34s | %8s %8s | %9s\n' "$label 64x48 JPEG (fixed cost)" "$w" "$c" \
    "$(libraries "$exe" "${job[@]}" "$WORK/tiny/bench_00.jpg")"
  read -r w c < <(timed "$exe" "${job[@]}" "$WORK/12mp/bench_00.jpg")
  printf '%-34s | %8s %8s |\n' "$label 12 MP JPEG" "$w" "$c"
  echo "$w $c" > "$WORK/last.txt"
}
[ -n "${BASELINE:-}" ] && rows baseline "$BASELINE"
rows pellucor "$BATCH"
read -r pw pc < "$WORK/last.txt"
read -r w c < <(timed bash -c "floor $WORK/12mp/bench_00.jpg")
printf '%-34s | %8s %8s |\n' "djpeg | cjpeg 12 MP (floor)" "$w" "$c"
read -r w0 c0 < <(timed /bin/true)
printf '%-34s | %8s %8s |\n' "/bin/true (a process at all)" "$w0" "$c0"
echo "12 MP JPEG against the floor: wall $(awk -v a="$pw" -v b="$w" 'BEGIN {printf "%.2f", a / b}')x," \
  "CPU $(awk -v a="$pc" -v b="$c" 'BEGIN {printf "%.2f", a / b}')x (goal 1.15)"
