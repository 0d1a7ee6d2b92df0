#!/usr/bin/env bash
# Sets up, builds and runs the app: in a window when a display exists, else
# headless through a short tour script that leaves a screenshot and a dump
# of the display tree in the data directory. Arguments go to tavrin-news.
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
  ROOT="http://127.0.0.1:$PORT"
  # The sample backend stands in for the outside hosts too.
  export TAVRIN_GEOCODE_HOST=${TAVRIN_GEOCODE_HOST:-$ROOT}
  export TAVRIN_FACEBOOK_GRAPH=${TAVRIN_FACEBOOK_GRAPH:-$ROOT/graph/}
  export TAVRIN_SHARE_HOST=${TAVRIN_SHARE_HOST:-$ROOT}
  # The network banner's probes ask the same server, so a local run can clear it.
  export TAVRIN_REACHABILITY_HOST=${TAVRIN_REACHABILITY_HOST:-127.0.0.1}
  export TAVRIN_REACHABILITY_FALLBACK_HOST=${TAVRIN_REACHABILITY_FALLBACK_HOST:-127.0.0.1}
  export TAVRIN_REACHABILITY_PORT=${TAVRIN_REACHABILITY_PORT:-$PORT}
  # Secrets shared by the app and the backend: made per data directory,
  # never written into the source.
  SECRETS="$DATA/local-secrets.env"
  # The device-account key is 40 printable ASCII characters (no quote or
  # backslash, so the file can be sourced); the salt 18. An older file with
  # a key of another length is made again.
  key_ok() { [ -f "$SECRETS" ] && grep -Eq "^TAVRIN_DEVICE_ACCOUNT_KEY='.{40}'\$" "$SECRETS"; }
  if ! key_ok; then
    rnd() { LC_ALL=C tr -dc 'A-Za-z0-9!#%*+,./=?@^_-' < /dev/urandom | head -c "$1"; }
    umask 077
    printf "TAVRIN_DEVICE_ACCOUNT_KEY='%s'\nTAVRIN_REPORT_SALT='%s'\n" "$(rnd 40)" "$(rnd 18)" > "$SECRETS"
  fi
  set -a; . "$SECRETS"; set +a
  # TAVRIN_BACKEND_STORIES: more stories, so topic pages page further.
  "$BUILD/tools/sample-backend/sample-backend" --port "$PORT" --log "$DATA/backend.log" \
    --stories "${TAVRIN_BACKEND_STORIES:-300}" &
  BACKEND_PID=$!
  trap 'kill $BACKEND_PID 2>/dev/null || true' EXIT
  BACKEND_ARGS=(--backend "http://127.0.0.1:$PORT")
  sleep 0.3
fi
RUN_ARGS=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  SCRIPT="$DATA/tour.txt"
  cat > "$SCRIPT" <<TOUR
# No display: a short headless look at the app.
wait 3000
screenshot $DATA/screenshot.png
dump $DATA/display.json
quit
TOUR
  echo "run: no display; running headless, see $DATA/screenshot.png and $DATA/display.json"
  RUN_ARGS=(--headless --script "$SCRIPT")
fi
"$BUILD/app/tavrin-news" --data-dir "$DATA" --resources resources "${BACKEND_ARGS[@]}" "${RUN_ARGS[@]}"
