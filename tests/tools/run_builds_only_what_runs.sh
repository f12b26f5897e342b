#!/bin/sh
# `make run` builds only what it starts: asks make which targets its `run` rule
# builds, then ninja for everything those targets are made from, and fails when a
# test or benchmark program (or an object of one) is among them.
# Usage: run_builds_only_what_runs.sh SOURCE_DIR BUILD_DIR
set -eu
src=$1
build=$2
command -v ninja >/dev/null 2>&1 || { echo "ninja not found"; exit 1; }
[ -f "$build/build.ninja" ] || { echo "$build is not a Ninja build folder"; exit 1; }

# The build command of the run rule, as make would run it (nothing is run: -n).
line=$(make --no-print-directory -C "$src" -n run BUILD_DIR="$build" | grep -- '--build' | head -n 1)
[ -n "$line" ] || { echo "make run builds nothing"; exit 1; }
case "$line" in
  *--target*) ;;
  *) echo "make run builds every target: $line"; exit 1 ;;
esac
targets=$(printf '%s\n' "$line" | sed 's/.*--target//')
echo "make run builds: $targets"

# shellcheck disable=SC2086 # the targets are words
inputs=$(ninja -C "$build" -t inputs $targets)
[ -n "$inputs" ] || { echo "ninja knows none of: $targets"; exit 1; }
bad=$( { printf '%s\n' $targets; printf '%s\n' "$inputs"; } |
  grep -E '(^|/)[A-Za-z0-9_]+_(tests|bench)$|(^|/)(tests|bench)/CMakeFiles/|kvt_test_support|gtest|benchmark' || true)
if [ -n "$bad" ]; then
  echo "make run builds test or benchmark programs:"
  printf '%s\n' "$bad"
  exit 1
fi
echo "make run builds no test or benchmark program ($(printf '%s\n' "$inputs" | wc -l) inputs)"
