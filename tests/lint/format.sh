#!/bin/sh
# Every C and C++ source of the tree as clang-format (.clang-format) would
# write it; a file it would change fails the test, with where.
# usage: format.sh SOURCE_DIR
# Exits 77 (skipped) when clang-format is not installed, or fails under CI.
dir=$1
here=$(dirname "$0")
. "$here/../install/checks.sh"
. "$here/sources.sh"
need clang-format clang-format
files=$(sources "$dir")
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }
count=$(printf '%s\n' "$files" | wc -l)
# shellcheck disable=SC2086 # one word a file
if ! report=$(cd "$dir" && clang-format --dry-run --Werror $files 2>&1); then
    printf '%s\n' "$report" | head -80
    echo "FAILED: clang-format would change the files above (of $count)"
    exit 1
fi
echo "clang-format would change none of the $count sources"
