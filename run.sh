#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
# `./run.sh batch ARGS...` runs the headless batch instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2
if [ "${1:-}" = "batch" ]; then
  shift
  if [ -x "$BUILD_DIR/bin/pellucor-batch" ]; then exec "$BUILD_DIR/bin/pellucor-batch" "$@"; fi
elif [ -x "$BUILD_DIR/bin/pellucor" ]; then
  exec "$BUILD_DIR/bin/pellucor" "$@"
fi
echo "Built. What can be run so far:"
ls -1 "$BUILD_DIR/bin" 2>/dev/null | sed 's/^/  bin\//' || true
ls -1 "$BUILD_DIR/bench" 2>/dev/null | sed 's/^/  bench\//' || true
echo "  ctest --test-dir $BUILD_DIR   (or ./test.sh)"
