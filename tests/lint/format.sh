#!/bin/sh
# Every C and C++ source of the tree as clang-format (.clang-format) would
# write it; a file it would change fails the test, with what it would
# change.
# usage: format.sh SOURCE_DIR
# Exits 77 (skipped) when clang-format is not installed, or fails under CI.
dir=$1
here=$(dirname "$0")
. "$here/../install/checks.sh"
. "$here/sources.sh"
need clang-format clang-format
files=$(sources "$dir")
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }
count=0 bad=0
for f in $files; do
    count=$((count + 1))
    if ! (cd "$dir" && clang-format --dry-run --Werror "$f") >/dev/null 2>&1; then
        bad=$((bad + 1))
        echo "FAILED: $f is not as clang-format writes it:"
        (cd "$dir" && clang-format "$f" | diff -u "$f" - | head -40)
    fi
done
if [ "$bad" -ne 0 ]; then
    echo "FAILED: $bad of $count files"
    exit 1
fi
echo "clang-format would change none of the $count sources"
