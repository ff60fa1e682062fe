#!/usr/bin/env bash
# Figure: cold start to the entrance, for a baseline build and this one in turns within the
# same run, both pinned to the same cores, each start with an empty data folder (no stored
# sign-in). Prints every start and the medians of: the start screen's first frame, the logo
# fully shown (the end of the half-second fade), the entrance's first frame, what is ours
# after the fade (entrance minus logo), and resident memory at the entrance.
#
#   bench/startup_figures.sh BASELINE_BUILD NEW_BUILD [PAIRS] [--gl]
#
# Offscreen with the software renderer by default; --gl draws into the X server of $DISPLAY
# (Xvfb here). Cores from CPUS (default 0,1). The probe's clock ticks in 10 ms steps.
set -euo pipefail
cd "$(dirname "$0")/.."
BASE=$1
NEW=$2
PAIRS=${3:-10}
GL=${4:-}
CPUS=${CPUS:-0,1}
if [ "$GL" = "--gl" ]; then
  : "${DISPLAY:?--gl needs DISPLAY (e.g. Xvfb :99)}"
  unset QT_QPA_PLATFORM
else
  export QT_QPA_PLATFORM=offscreen
fi
DATA=$(mktemp -d "${TMPDIR:-/tmp}/torvcard-start.XXXXXX")
RESULTS=$(mktemp "${TMPDIR:-/tmp}/torvcard-start-results.XXXXXX")
trap 'rm -rf "$DATA" "$RESULTS"' EXIT

start() {
  local label=$1 build=$2
  rm -rf "${DATA:?}"/*
  local out
  out=$(taskset -c "$CPUS" "$build/app/torvcard" --data "$DATA" --measure-startup --exit-after EntranceScene 2>&1 | grep '^startup:')
  local first logo entrance memory
  first=$(sed -nE 's/.*start screen drawn ([0-9]+) ms.*/\1/p' <<<"$out")
  logo=$(sed -nE 's/.*logo fully shown ([0-9]+) ms.*/\1/p' <<<"$out")
  entrance=$(sed -nE 's/.*entrance drawn ([0-9]+) ms.*/\1/p' <<<"$out")
  memory=$(sed -nE 's/.*entrance drawn.*resident memory ([0-9.]+) MiB.*/\1/p' <<<"$out")
  echo "$label first $first logo $logo entrance $entrance ours-after-fade $((entrance - logo)) MiB $memory" | tee -a "$RESULTS"
}

for _ in $(seq 1 "$PAIRS"); do
  start baseline "$BASE"
  start new "$NEW"
done

median() { sort -n | awk '{v[NR]=$1} END{if (NR) print (v[int((NR+1)/2)] + v[int(NR/2)+1]) / 2}'; }
for label in baseline new; do
  printf '%s medians:' "$label"
  for field in first logo entrance ours-after-fade MiB; do
    value=$(awk -v l="$label" -v f="$field" '$1 == l { for (i = 2; i < NF; i += 2) if ($i == f) print $(i + 1) }' "$RESULTS" | median)
    printf ' %s %s' "$field" "$value"
  done
  echo
done
