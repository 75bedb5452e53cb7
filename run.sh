#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program when there is a display
# (DISPLAY or WAYLAND_DISPLAY); without one it says so and runs the headless batch on the demo
# photos into ./demo-output/. `./run.sh batch ARGS...` runs the headless batch instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2
if [ "${1:-}" = "batch" ]; then
  shift
  if [ -x "$BUILD_DIR/bin/pellucor-batch" ]; then exec "$BUILD_DIR/bin/pellucor-batch" "$@"; fi
elif [ -x "$BUILD_DIR/bin/pellucor" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$BUILD_DIR/bin/pellucor" "$@"
elif [ $# -eq 0 ] && [ -x "$BUILD_DIR/bin/pellucor-batch" ]; then
  if [ -x "$BUILD_DIR/bin/pellucor" ]; then
    echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless demo batch instead."
    echo "The desktop program is $BUILD_DIR/bin/pellucor; its screen tour: $BUILD_DIR/bin/pellucor-tour"
  fi
  demo="$BUILD_DIR/share/pellucor/Demo"
  "$BUILD_DIR/bin/pellucor-batch" --template "$demo/Sample.tem" --output demo-output --overwrite all "$demo/photos"
  echo "The demo photos with the sample template applied are in $(pwd)/demo-output/"
  echo "(sources: $demo/photos/, template: $demo/Sample.tem)"
  exit 0
fi
echo "Built. What can be run so far:"
ls -1 "$BUILD_DIR/bin" 2>/dev/null | sed 's/^/  bin\//' || true
ls -1 "$BUILD_DIR/bench" 2>/dev/null | sed 's/^/  bench\//' || true
echo "  ctest --test-dir $BUILD_DIR   (or ./test.sh)"
