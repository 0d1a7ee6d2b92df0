#!/usr/bin/env bash
# Sets up, builds and runs the app (a window when a display exists, else headless).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
DATA=${TAVRIN_DATA_DIR:-$HOME/.local/share/tavrin-news}
mkdir -p "$DATA"
BACKEND_ARGS=()
if [ -x "$BUILD/tools/sample-backend/sample-backend" ]; then
  PORT=${TAVRIN_BACKEND_PORT:-8765}
  "$BUILD/tools/sample-backend/sample-backend" --port "$PORT" --log "$DATA/backend.log" &
  BACKEND_PID=$!
  trap 'kill $BACKEND_PID 2>/dev/null || true' EXIT
  BACKEND_ARGS=(--backend "http://127.0.0.1:$PORT")
  sleep 0.3
fi
"$BUILD/app/tavrin-news" --data-dir "$DATA" --resources resources "${BACKEND_ARGS[@]}" "$@"
