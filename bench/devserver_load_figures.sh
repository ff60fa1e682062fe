#!/usr/bin/env bash
# Figure: the devserver's CPU per reply and reply latency under the load tool, for a baseline
# build and this one in turns within the same run, each server pinned to the same cores and
# the load tool to its own. Prints the load tool's report for every run; CPU per reply is
# its "server CPU" (share of one core) over its "replies/s".
#
#   bench/devserver_load_figures.sh BASELINE_BUILD NEW_BUILD [PAIRS] [APPS] [SECONDS] [-- BASELINE_SERVER_ARGS...]
#
# Defaults: 5 pairs of 10,000 apps measured for 20 s each (after all have signed in). Cores
# from SERVER_CPUS (default 10,11) and LOAD_CPUS (default 12-14). The machine's open-file
# limit bounds APPS: the server holds one descriptor per app.
set -euo pipefail
cd "$(dirname "$0")/.."
BASE=$1
NEW=$2
PAIRS=${3:-5}
APPS=${4:-10000}
SECONDS_MEASURED=${5:-20}
shift $(( $# < 5 ? $# : 5 ))
[ "${1:-}" = "--" ] && shift
BASE_ARGS=("$@")
SERVER_CPUS=${SERVER_CPUS:-10,11}
LOAD_CPUS=${LOAD_CPUS:-12-14}

run() {
  local build=$1 label=$2
  shift 2
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/devserver-load.XXXXXX")
  mkdir -p "$dir/media"
  cp config/deployment.example.json "$dir/config.json"
  taskset -c "$SERVER_CPUS" "$build/devserver/torvcard-devserver" --config "$dir/config.json" \
    --db "$dir/devserver.sqlite" --media "$dir/media" --http 127.0.0.1:0 --socket 127.0.0.1:0 \
    --password-iterations 1000 --registrations-per-address 20000 "$@" >"$dir/server.out" 2>"$dir/server.err" &
  local pid=$!
  for _ in $(seq 1 100); do grep -q '^  socket ' "$dir/server.out" && break; sleep 0.1; done
  local port
  port=$(sed -nE 's/^  socket +127\.0\.0\.1:([0-9]+).*/\1/p' "$dir/server.out")
  echo "== $label ($build $*): server threads $(ls "/proc/$pid/task" | wc -l), load $(cut -d' ' -f1-3 /proc/loadavg)"
  taskset -c "$LOAD_CPUS" "$build/devserver/torvcard-devserver-load" --apps "$APPS" --seconds "$SECONDS_MEASURED" \
    --socket "$port" --config "$dir/config.json" --server-pid "$pid" --server-cpus "$SERVER_CPUS" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
}

for i in $(seq 1 "$PAIRS"); do
  echo "### pair $i"
  run "$BASE" baseline "${BASE_ARGS[@]}"
  run "$NEW" new
done
