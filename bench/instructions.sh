#!/usr/bin/env bash
# Counts the user-space instructions of each program against its floor, a
# minimal C program that writes the same bytes with the same writes, and
# prints the ratio. Instruction counts from callgrind repeat exactly for the
# same binary and environment, whatever else the machine is doing.
#
#   bench/instructions.sh [BUILD_DIR]    (default: build, from
#                                         `cmake --workflow --preset generate`)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of one run of $1, in a scratch folder of its own.
count() {
    local dir
    dir=$(mktemp -d "$work/run.XXXX")
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$dir/out" "$1" 2>&1) |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf '%-8s %12s %12s %7s\n' program instructions floor ratio
# name order bound file
while read -r name order bound file; do
    cc -O3 -DORDER="$order" -DBOUND="$bound" -DNAME="\"$file\"" -o "$work/floor_$name" "$here/floor.c"
    program=$(count "$build/programs/$name")
    floor=$(count "$work/floor_$name")
    # The floor must write the very same bytes, or the comparison means nothing.
    (cd "$work" && "$work/floor_$name" && cmp -s "$file" "$here/../tests/samples/$file") ||
        { echo "the floor for $name does not write the sample" >&2; exit 1; }
    printf '%-8s %12s %12s %7s\n' "$name" "$program" "$floor" "$(awk -v a="$program" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')"
done <<'SETS'
gen4_4 10 700 4_4.tst
gen4_5 15 900 4_5.tst
gen4_6 60 955 4_6.tst
gen4_7 99 99 4_7.tst
SETS
