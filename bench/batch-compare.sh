#!/usr/bin/env bash
# Whole batches side by side: pellucor-batch against the tools people use for the same job.
#
# The job: photographic-looking JPEGs (20 of 12 MP and 5 of 24 MP, quality 92, 4:2:0) each get a
# logo 20 % of the width at 60 % opacity turned 15° and an outlined, shadowed text, and are written
# as JPEG quality 98 with full colour resolution (4:4:4) — what our writer uses from quality 90 up,
# as ImageMagick does. Tools:
#   pellucor   pellucor-batch with a template holding that logo and text
#   floor      djpeg | cjpeg -quality 98 -sample 1x1 per photo (decode and encode, nothing else)
#   vips       `vips composite` per photo, the two overlays prepared once
#   magick     ImageMagick `convert` per photo, the usual one-line watermark recipe
# Each tool runs single-threaded and with 2 workers (two photos at a time); medians of RUNS runs
# (default 3), peak RSS of the largest process from /usr/bin/time.
#
#   bench/batch-compare.sh            (BUILD_DIR=build RUNS=3 WORK=/tmp/pellucor-batch-compare)
#
# Then one table per output format: the same template through `pellucor-batch --jobs 1 --format X`
# (the batch window's default options of each format) against ImageMagick's `convert photo.jpg
# out.X` at the same options (its time includes its own decode, but no watermark), and the floor
# where libjpeg-turbo's own tools give one (djpeg -bmp, -targa, -gif; djpeg | cjpeg for JPEG), with
# the file sizes; medians of RUNS runs over FORMAT_PHOTOS (default 3) photos of 12 MP, ours as one
# batch of them (its start-up counted once), the others one process per photo. A second table puts
# pellucor-batch one process per photo ("lone": start-up in every photo's time, as scripts, file
# manager actions and hot folders run it) against the same ImageMagick times.
#   FORMATS_ONLY=1  only the per-format table     BATCH=<binary>  another pellucor-batch
#   BASELINE=<binary>  one more row, "baseline": an earlier pellucor-batch timed in the same rounds
#   NO_FORMATS=1  the whole-batch tables only
#   FORMAT_TOOLS="pellucor lone magick floor"  the columns to measure
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}
RUNS=${RUNS:-3}
WORK=${WORK:-/tmp/pellucor-batch-compare}

# --- the peers, installed here so the comparison runs on a bare machine -----------------------
peers=(imagemagick libvips-tools libjpeg-turbo-progs time)
missing=()
for p in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "batch-compare: installing ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
    || { $SUDO apt-get update -qq && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
fi
CONVERT=/usr/bin/convert # not a wrapper earlier on PATH
TIME=/usr/bin/time

./scripts/install-deps
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2 --target pellucor-batch pellucor-demogen pellucor_assets >/dev/null
BATCH=${BATCH:-"$ROOT/$BUILD_DIR/bin/pellucor-batch"}
FORMAT_PHOTOS=${FORMAT_PHOTOS:-3}
FORMAT_TOOLS=${FORMAT_TOOLS:-pellucor lone magick floor}
DEMOGEN="$ROOT/$BUILD_DIR/demo/pellucor-demogen"
PROGRAM="$ROOT/$BUILD_DIR/share/pellucor"
LOGO="$PROGRAM/Example/copyright_seal.png"

# --- corpus, template and the peers' overlays --------------------------------------------------
mkdir -p "$WORK"
export QT_QPA_PLATFORM=offscreen
[ -f "$WORK/12mp/bench_19.jpg" ] || "$DEMOGEN" --bench-photos "$WORK/12mp" --count 20 --size 4000x3000
[ -f "$WORK/24mp/bench_04.jpg" ] || "$DEMOGEN" --bench-photos "$WORK/24mp" --count 5 --size 6000x4000
"$DEMOGEN" --bench-template "$WORK/bench.tem" --program "$PROGRAM"

# Overlays for the 12 MP and the 24 MP photos: logo at 20 % of the width, 60 % opacity, turned
# 15° (counter-clockwise); text with a shadow and a 3 px black outline.
for size in 4000 6000; do
  $CONVERT "$LOGO" -resize $((size / 5))x -background none -rotate -15 +repage \
    -channel A -evaluate multiply 0.6 +channel "PNG32:$WORK/logo_$size.png"
  pt=$((size * 128 / 4000))
  $CONVERT -size $((size / 3))x$((size / 10)) xc:none -font DejaVu-Sans -pointsize $pt \
    -fill 'rgba(0,0,0,0.76)' -annotate +24+$((pt + 24)) '© Pellucor' \
    -stroke black -strokewidth 3 -fill white -annotate +20+$((pt + 20)) '© Pellucor' -trim +repage \
    "PNG32:$WORK/text_$size.png"
done

# Overlay positions, the same for every photo of a corpus (all of one size), worked out before the
# clock runs: logo centred at (0.85 w, 0.8 h), text at the left of the bottom tenth.
place_overlays() { # w h
  local w=$1 h=$2 lw
  lw=$($CONVERT "$WORK/logo_$w.png" -format %w info:)
  export W=$w PT=$((w * 128 / 4000)) LX=$((w * 85 / 100 - lw / 2)) LY=$((h * 80 / 100 - lw / 2))
  export TX=$((w / 8)) TY=$((h * 87 / 100)) LF="$WORK/logo_$w.png" TF="$WORK/text_$w.png"
}

# One photo per tool ($1 photo, $2 output folder).
one_floor() { djpeg "$1" | cjpeg -quality 98 -sample 1x1 > "$2/$(basename "$1")"; }
one_vips() {
  vips composite "$1 $LF $TF" "$2/$(basename "$1")[Q=98,subsample-mode=off]" "2 2" --x "$LX $TX" --y "$LY $TY"
}
one_magick() {
  $CONVERT "$1" \( "$LOGO" -resize $((W / 5))x -background none -rotate -15 +repage \
      -channel A -evaluate multiply 0.6 +channel \) -geometry +$LX+$LY -composite \
    -font DejaVu-Sans -pointsize $PT -fill 'rgba(0,0,0,0.76)' -annotate +$((TX + 4))+$((TY + PT + 4)) '© Pellucor' \
    -stroke black -strokewidth 3 -fill white -annotate +$TX+$((TY + PT)) '© Pellucor' \
    -quality 98 -sampling-factor 1x1 "$2/$(basename "$1")"
}
export -f one_floor one_vips one_magick
export WORK CONVERT LOGO

batch() { # tool corpus output jobs
  local tool=$1 src=$2 out=$3 jobs=$4
  rm -rf "$out" && mkdir -p "$out"
  case $tool in
    pellucor | baseline)
      local exe=$BATCH
      [ "$tool" = baseline ] && exe=$BASELINE
      "$exe" --template "$WORK/bench.tem" --output "$out" --format jpg --quality 98 \
        --overwrite all --quiet --jobs "$jobs" "$src" >/dev/null ;;
    *) ls "$src"/*.jpg | xargs -P "$jobs" -I{} bash -c "one_$tool {} $out" ;;
  esac
}
export -f batch
export BATCH BASELINE="${BASELINE:-}"

# Median of RUNS timed runs: prints "ms_per_photo peak_rss_mb".
measure() { # tool corpus jobs
  local tool=$1 src=$2 jobs=$3 n times=() rss=0
  n=$(ls "$src"/*.jpg | wc -l)
  for _ in $(seq "$RUNS"); do
    env MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1 \
      $TIME -f "%e %M" -o "$WORK/time.txt" bash -c "batch $tool $src $WORK/out-$tool $jobs"
    read -r secs kb < "$WORK/time.txt"
    times+=("$secs")
    [ "$kb" -gt "$rss" ] && rss=$kb
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  awk -v s="$median" -v n="$n" -v r="$rss" 'BEGIN {printf "%.0f %.0f\n", s * 1000 / n, r / 1024}'
}

# --- every output format: ours, ImageMagick, and the floor -----------------------------------
# One photo per format and tool ($1 photo, $2 output folder, $3 format word).
one_format() { # the peers, one photo
  local photo=$1 out=$2 format=$3 tool=$4 stem
  stem="$out/$(basename "$photo" .jpg)"
  case $tool in
    magick) case $format in
        jpg) $CONVERT "$photo" -quality 98 -sampling-factor 1x1 "$stem.jpg" ;;
        gif) $CONVERT "$photo" +dither -colors 256 "$stem.gif" ;;
        bmp) $CONVERT "$photo" "BMP3:$stem.bmp" ;;
        tga) $CONVERT "$photo" "$stem.tga" ;;
        tif) $CONVERT "$photo" -compress none "$stem.tif" ;;
        pcx) $CONVERT "$photo" +dither -colors 256 "$stem.pcx" ;;
        png) $CONVERT "$photo" -quality 95 "$stem.png" ;; # zlib level 9, adaptive filters
        ico) $CONVERT "$photo" -resize '32x32!' +dither -colors 256 "$stem.ico" ;;
      esac ;;
    floor) case $format in
        jpg) djpeg "$photo" | cjpeg -quality 98 -sample 1x1 > "$stem.jpg" ;;
        bmp) djpeg -bmp "$photo" > "$stem.bmp" ;;
        tga) djpeg -targa "$photo" > "$stem.tga" ;;
        gif) djpeg -gif "$photo" > "$stem.gif" ;;
        *) return 1 ;;
      esac ;;
  esac
}
export -f one_format
export CONVERT

# Prints "ms_per_photo kb_of_the_first_output", or "- -" when the tool has no such form.
measure_format() { # format tool photos...
  local format=$1 tool=$2 times=() out="$WORK/out-format"
  shift 2
  if [ "$tool" = floor ]; then case $format in jpg | bmp | tga | gif) ;; *) echo "- -"; return ;; esac; fi
  for _ in $(seq "$RUNS"); do
    rm -rf "$out" && mkdir -p "$out"
    if [ "$tool" = pellucor ]; then # one batch over the photos, as a user runs it
      $TIME -f "%e" -o "$WORK/time.txt" "$BATCH" --template "$WORK/bench.tem" --output "$out" \
        --format "$format" --overwrite all --quiet --jobs 1 "$@" >/dev/null 2>&1
    elif [ "$tool" = lone ]; then # one process per photo, each free to use every core
      $TIME -f "%e" -o "$WORK/time.txt" bash -c 'for p in "$@"; do "$0" --template "$1" --output "$2" \
        --format "$3" --overwrite all --quiet "$p" || exit 1; done' "$BATCH" "$WORK/bench.tem" "$out" "$format" \
        "$@" >/dev/null 2>&1
    else
      env MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 $TIME -f "%e" -o "$WORK/time.txt" \
        bash -c 'for p in "$@"; do one_format "$p" "$0" "$1" "$2"; done' "$out" "$format" "$tool" "$@" \
        2>/dev/null
    fi
    times+=("$(tail -n 1 "$WORK/time.txt")")
  done
  local median kb
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  kb=$(( $(stat -c %s "$out/$(basename "$1" .jpg).$format") / 1024 ))
  awk -v s="$median" -v n="$#" -v k="$kb" 'BEGIN {printf "%.0f %d\n", s * 1000 / n, k}'
}
export -f measure_format

format_table() {
  local photos=() format tool
  mapfile -t photos < <(ls "$WORK/12mp"/*.jpg | head -n "$FORMAT_PHOTOS")
  declare -A fms fkb
  for format in jpg png bmp tga tif pcx gif ico; do
    for tool in pellucor lone magick floor; do
      case " $FORMAT_TOOLS " in *" $tool "*) ;; *) fms[$format,$tool]=-; fkb[$format,$tool]=-; continue ;; esac
      echo "batch-compare: $format, $tool..." >&2
      read -r fms[$format,$tool] fkb[$format,$tool] < <(measure_format "$format" "$tool" "${photos[@]}")
    done
  done
  echo
  echo "Per format, 12 MP, one worker, per photo (medians of $RUNS runs over ${#photos[@]} photos; KB of one file)"
  printf '%-24s | %9s %9s | %9s %9s | %9s %9s | %9s\n' format pellucor KB magick KB floor KB "ours/IM"
  local -A names=([jpg]="JPEG Q98 4:4:4" [png]="PNG level 9" [bmp]="BMP 24-bit" [tga]="TGA 24-bit"
    [tif]="TIFF uncompressed" [pcx]="PCX 256 colours" [gif]="GIF 256 colours" [ico]="ICO 32x32 256 col.")
  for format in jpg png bmp tga tif pcx gif ico; do
    printf '%-24s | %6s ms %9s | %6s ms %9s | %6s ms %9s | %9s\n' "${names[$format]}" \
      "${fms[$format,pellucor]}" "${fkb[$format,pellucor]}" "${fms[$format,magick]}" "${fkb[$format,magick]}" \
      "${fms[$format,floor]}" "${fkb[$format,floor]}" "$(ratio "${fms[$format,pellucor]}" "${fms[$format,magick]}")"
  done
  echo
  echo "One photo per process, 12 MP, start-up included (ImageMagick one core; medians as above)"
  printf '%-24s | %9s %9s | %9s | %9s\n' format lone KB magick "lone/IM"
  for format in jpg png bmp tga tif pcx gif ico; do
    printf '%-24s | %6s ms %9s | %6s ms | %9s\n' "${names[$format]}" "${fms[$format,lone]}" "${fkb[$format,lone]}" \
      "${fms[$format,magick]}" "$(ratio "${fms[$format,lone]}" "${fms[$format,magick]}")"
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }

place_overlays 4000 3000
if [ "${FORMATS_ONLY:-0}" = 1 ]; then
  format_table
  exit 0
fi

tools=(pellucor floor vips magick)
[ -n "${BASELINE:-}" ] && tools=(pellucor baseline floor vips magick)
declare -A ms mb
for corpus in 12mp 24mp; do
  if [ $corpus = 12mp ]; then place_overlays 4000 3000; else place_overlays 6000 4000; fi
  for jobs in 1 2; do
    for tool in "${tools[@]}"; do
      echo "batch-compare: $tool, $corpus, $jobs worker(s)..." >&2
      read -r m r < <(measure "$tool" "$WORK/$corpus" "$jobs")
      ms[$tool,$corpus,$jobs]=$m
      mb[$tool,$corpus,$jobs]=$r
    done
  done
done

echo
echo "Per photo, medians of $RUNS runs (JPEG Q98 4:4:4 out; peak RSS of the largest process)"
printf '%-10s %-5s | %9s %9s %9s | %8s %8s %8s\n' tool size "1 thread" "2 workers" "speed-up" "RSS MB" "x floor" "x ours"
for corpus in 12mp 24mp; do
  for tool in "${tools[@]}"; do
    one=${ms[$tool,$corpus,1]} two=${ms[$tool,$corpus,2]}
    printf '%-10s %-5s | %6s ms %6s ms %8sx | %8s %8s %8s\n' "$tool" "$corpus" "$one" "$two" \
      "$(ratio "$one" "$two")" "${mb[$tool,$corpus,1]}" "$(ratio "$one" "${ms[floor,$corpus,1]}")" \
      "$(ratio "$one" "${ms[pellucor,$corpus,1]}")"
  done
done
echo
echo "Targets (12 MP, 1 thread): pellucor <= 1.5 x floor: $(ratio "${ms[pellucor,12mp,1]}" "${ms[floor,12mp,1]}");" \
  "magick / pellucor >= 3: $(ratio "${ms[magick,12mp,1]}" "${ms[pellucor,12mp,1]}");" \
  "vips / pellucor >= 1: $(ratio "${ms[vips,12mp,1]}" "${ms[pellucor,12mp,1]}");" \
  "2 workers >= 1.8 x: $(ratio "${ms[pellucor,12mp,1]}" "${ms[pellucor,12mp,2]}");" \
  "peak RSS / decoded photo (48 MB) < 4: $(ratio "${mb[pellucor,12mp,1]}" 48)"
echo "Targets (24 MP, 1 thread): pellucor <= 1.2 x floor: $(ratio "${ms[pellucor,24mp,1]}" "${ms[floor,24mp,1]}");" \
  "vips / pellucor >= 2: $(ratio "${ms[vips,24mp,1]}" "${ms[pellucor,24mp,1]}");" \
  "peak RSS / decoded photo (96 MB) <= 3: $(ratio "${mb[pellucor,24mp,1]}" 96)"
[ "${NO_FORMATS:-0}" = 1 ] || format_table
