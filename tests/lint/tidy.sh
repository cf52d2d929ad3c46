#!/bin/sh
# clang-tidy, with the tree's .clang-tidy, on the programs' own code as
# this build compiles it (its compile_commands.json): the generator, the
# run-time and the platform layer's host backends. Any finding fails.
# usage: tidy.sh SOURCE_DIR BUILD_DIR
# Exits 77 (skipped) when clang-tidy is not installed, or fails under CI.
dir=$1 build=$2
here=$(dirname "$0")
. "$here/../install/checks.sh"
. "$here/sources.sh"
need clang-tidy clang-tidy
[ -f "$build/compile_commands.json" ] || { echo "FAILED: no compile_commands.json in $build"; exit 1; }
files=$(sources "$dir" generator platform/host platform/posix programs runtime | grep '\.cpp$')
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }
count=$(printf '%s\n' "$files" | wc -l)
# shellcheck disable=SC2086 # one word a file
report=$(cd "$dir" && clang-tidy --quiet -p "$build" $files 2>&1)
status=$?
# Without its counts of what it left out of view.
printf '%s\n' "$report" | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
if [ "$status" -ne 0 ]; then
    echo "FAILED: clang-tidy exited with $status on $count files"
    exit 1
fi
echo "clang-tidy finds nothing in $count files"
