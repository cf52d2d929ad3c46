#!/usr/bin/env bash
# Counts each program's user-space instructions with callgrind against two
# references that write the same bytes with the same writes:
#   - the C writer (c_writer.c), a plain C program: the whole-run ratio;
#   - the limit (limit.c), a writer with no C library at all, its own
#     entry point and the system's calls made directly: the cost of each
#     further byte, as the difference between gen4_7 and gen4_4 over the
#     difference of their sizes, so that start-up cancels out.
# Runs in a fixed environment (common.sh).
#
#   bench/instructions.sh [BUILD_DIR]    (default: build, from
#                                         `cmake --workflow --preset generate`)
set -euo pipefail
. "$(dirname "$0")/common.sh"
need valgrind valgrind
build=$(cd "${1:-$source_dir/build}" && pwd)

instructions() { callgrind_counts "$1" | awk 'NR == 2 { print $1 }'; }

declare -A program_count limit_count size
printf '%-8s %12s %12s %7s %12s\n' program instructions "C writer" ratio limit
# name order bound file, a line a program, as the build lists them
while read -r name order bound file; do
    build_references "$work/$name" "$order" "$bound" "$file"
    sample=$source_dir/tests/samples/$file
    for reference in c_writer limit; do
        same_bytes "$work/$name/$reference" "$file" "$sample"
    done
    program=$(instructions "$build/programs/$name")
    c_writer=$(instructions "$work/$name/c_writer")
    limit=$(instructions "$work/$name/limit")
    program_count[$name]=$program limit_count[$name]=$limit size[$name]=$(wc -c <"$sample")
    printf '%-8s %12s %12s %7s %12s\n' "$name" "$program" "$c_writer" "$(ratio "$program" "$c_writer")" "$limit"
done <"$build/programs.txt"

bytes=$((size[gen4_7] - size[gen4_4]))
per_byte() { awk -v a="$1" -v b="$2" -v n="$bytes" 'BEGIN { printf "%.2f", (a - b) / n }'; }
program_per_byte=$(per_byte "${program_count[gen4_7]}" "${program_count[gen4_4]}")
limit_per_byte=$(per_byte "${limit_count[gen4_7]}" "${limit_count[gen4_4]}")
echo
echo "instructions per further byte (gen4_7 - gen4_4, $bytes bytes):"
printf '  programs %6s   limit %6s   ratio %s\n' "$program_per_byte" "$limit_per_byte" \
    "$(ratio "$program_per_byte" "$limit_per_byte")"
