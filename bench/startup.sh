#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-process start-up, side by side with empty Qt programs, in one run:
# the median wall time of RUNS starts of each, and its ratio to the empty
# program of its kind (QCoreApplication for the command line, an empty
# shown QMainWindow for the window), or to the protocol's own time.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
ctl=$build/src/cli/ledcrossctl
app=$build/src/app/ledcross
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
"$ctl" --home "$home" devices add LD010-0006 >/dev/null

# Median wall time of a command, in milliseconds. Read from the shell's own
# clock: starting a program to read the time would count its own start.
export LC_ALL=C
median_ms() {
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/./}
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m/1000}'
}

row() {  # name floor command...
  local name=$1 floor=$2
  shift 2
  local ms
  ms=$(median_ms "$@")
  if [ "$floor" = "-" ]; then
    printf '%-44s %8s ms\n' "$name" "$ms"
  else
    printf '%-44s %8s ms  %5.2fx\n' "$name" "$ms" "$(awk -v a="$ms" -v b="$floor" 'BEGIN {print a / b}')"
  fi
  last=$ms
}

echo "median of $runs starts each"
row "empty QCoreApplication" - "$build/bench/empty_core"; core=$last
row "ledcrossctl --version" "$core" "$ctl" --version
row "ledcrossctl devices list" "$core" "$ctl" --home "$home" devices list
row "ledcrossctl settings get system Port" "$core" "$ctl" --home "$home" settings get system Port
row "ledcrossctl history list" "$core" "$ctl" --home "$home" history list
row "ledcrossctl render (fonts, offscreen)" "$core" "$ctl" --home "$home" render --style LD0 -o "$work/t.bmp" Pharmacie
# An acknowledged command against its protocol minimum: the 200 ms settle
# before the port opens; the virtual cross's line takes no time per byte
# (a real line at 9600 baud adds the bytes of the exchange).
row "ledcrossctl version (virtual cross) vs 200 ms" 200 "$ctl" --home "$home" --port virtual version --to LD010-0006
row "empty QMainWindow shown" - "$build/bench/empty_window"; window=$last
row "ledcross --quit-after-show" "$window" "$app" --home "$home" --no-splash --quit-after-show
fresh() { rm -rf "$work/fresh"; "$app" --home "$work/fresh" --no-splash --quit-after-show; }
row "ledcross --quit-after-show, fresh home" "$window" fresh
