#!/bin/sh
# The programs' own code includes no C++ library header: only C headers
# (a name ending in .h) and its own. A header named without an extension,
# <array> or <cstdint>, fails the test, with where.
# usage: includes.sh SOURCE_DIR
dir=$1
here=$(dirname "$0")
. "$here/sources.sh"
files=$(sources "$dir" base generator platform programs runtime)
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }
count=$(printf '%s\n' "$files" | wc -l)
# shellcheck disable=SC2086 # one word a file
if found=$(cd "$dir" && grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>.]*>' $files); then
    printf '%s\n' "$found"
    echo "FAILED: the lines above include a C++ library header (of $count sources)"
    exit 1
fi
echo "none of the $count sources of the programs includes a C++ library header"
