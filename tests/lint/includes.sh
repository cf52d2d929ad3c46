#!/bin/sh
# The programs' own code includes no C++ library header: only C headers
# (a name ending in .h) and its own. A header named without an extension,
# <array> or <cstdint>, fails the test, with where. And above the backends
# (base/, generator/, programs/, runtime/ and the platform layer's own
# headers in platform/) no operating-system header either: only the C
# standard's, so that <unistd.h> or <windows.h> there fails too.
# usage: includes.sh SOURCE_DIR
dir=$1
here=$(dirname "$0")
. "$here/sources.sh"
files=$(sources "$dir" base generator platform programs runtime)
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }
count=$(printf '%s\n' "$files" | wc -l)
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*<'
# shellcheck disable=SC2086 # one word a file
if found=$(cd "$dir" && grep -nE "$include[^>.]*>" $files); then
    printf '%s\n' "$found"
    echo "FAILED: the lines above include a C++ library header (of $count sources)"
    exit 1
fi
# The headers of the C standard (C17), the only ones above the backends.
c_headers='assert|complex|ctype|errno|fenv|float|inttypes|iso646|limits|locale|math|setjmp|signal|stdalign|stdarg|stdatomic|stdbool|stddef|stdint|stdio|stdlib|stdnoreturn|string|tgmath|threads|time|uchar|wchar|wctype'
above=$(printf '%s\n' "$files" | grep -vE '^platform/[^/]+/')
# shellcheck disable=SC2086 # one word a file
if found=$(cd "$dir" && grep -nE "$include" $above |
    grep -vE ":[[:space:]]*#[[:space:]]*include[[:space:]]*<($c_headers)\.h>"); then
    printf '%s\n' "$found"
    echo "FAILED: the lines above include an operating-system header above the backends"
    exit 1
fi
echo "none of the $count sources of the programs includes a C++ library header," \
    "and those above the backends only the C standard's headers"
