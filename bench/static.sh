#!/usr/bin/env bash
# The static build on musl beside the dynamic one (the release build, on
# glibc) and the references (instructions.sh says what they are; the C
# writer once more, static on musl), at gen4_4, gen4_7, order 300 and
# order ORDER (by default 1000, bound BOUND, by default 999; large_set_tree
# adds the two sets to a copy of the tree, which is built both ways):
#   - code size: each program's .text (size -A);
#   - whole-run instructions under callgrind, each against the limit's, and
#     per further byte (gen4_7 - gen4_4), as instructions.sh counts it;
#   - wall and CPU time in interleaved pairs (pairs.c), settled (a sync
#     before each run): static / limit, dynamic / limit, static / C writer;
#   - max RSS (GNU time's %M), the median of 21 runs.
# Runs in a fixed environment (common.sh), in the current folder's file
# system: run it from a tmpfs or an ext4 folder to measure there. Takes a
# few minutes.
#
#   bench/static.sh [ORDER [BOUND]]
set -euo pipefail
. "$(dirname "$0")/common.sh"
need valgrind valgrind
need cmake cmake
need ninja ninja-build
need musl-gcc musl-tools
[ -x /usr/bin/time ] || { echo "GNU time is needed (apt-get install time)" >&2; exit 2; }
order=${1:-1000} bound=${2:-999}
here=$PWD

tree=$work/tree
large_set_tree "$tree" "$order" "$bound"
targets=(gen4_4 gen4_7 gen4_8 gen4_9)
(cd "$tree" && cmake --preset generate >/dev/null && cmake --build build -j 2 --target "${targets[@]}" >/dev/null)
(cd "$tree" && cmake --preset static -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build build-static -j 2 --target "${targets[@]}" >/dev/null)
cp "$source_dir/tests/samples/4_4.tst" "$source_dir/tests/samples/4_7.tst" "$work/"

# name order bound file
sets="gen4_4 10 700 4_4.tst
gen4_7 99 99 4_7.tst
gen4_9 300 $bound 4_9.tst
gen4_8 $order $bound 4_8.tst"
kinds=(static dynamic c_writer c_musl limit)
while read -r name n b file; do
    out=$work/$name
    build_references "$out" "$n" "$b" "$file"
    musl-gcc -O3 -static -DORDER="$n" -DBOUND="$b" -DNAME="\"$file\"" -o "$out/c_musl" "$bench_dir/c_writer.c"
    cp "$tree/build-static/programs/$name" "$out/static"
    cp "$tree/build/programs/$name" "$out/dynamic"
    for who in "${kinds[@]}"; do
        same_bytes "$out/$who" "$file" "$work/$file"
    done
done <<<"$sets"

# One row a set, one column a kind of program: what MEASURE says of each.
table() {  # MEASURE
    printf '  %-8s' ""; printf ' %10s' "${kinds[@]}"; echo
    while read -r name n b file; do
        printf '  %-8s' "$name"
        for who in "${kinds[@]}"; do printf ' %10s' "$("$1" "$work/$name/$who")"; done
        echo
    done <<<"$sets"
}

text() { size -A "$1" | awk '$1 == ".text" { print $2 }'; }
echo "code (.text bytes)"
table text

echo
echo "whole-run instructions (callgrind), and each against the limit's"
printf '  %-8s' ""; printf ' %10s' "${kinds[@]}"; printf ' %8s %8s\n' "static/l" "dyn/l"
declare -A count
while read -r name n b file; do
    printf '  %-8s' "$name"
    for who in "${kinds[@]}"; do
        count[$name,$who]=$(callgrind_counts "$work/$name/$who" | awk 'NR == 2 { print $1 }')
        printf ' %10s' "${count[$name,$who]}"
    done
    printf ' %8s %8s\n' "$(ratio "${count[$name,static]}" "${count[$name,limit]}")" \
        "$(ratio "${count[$name,dynamic]}" "${count[$name,limit]}")"
done <<<"$sets"
bytes=$(($(wc -c <"$work/4_7.tst") - $(wc -c <"$work/4_4.tst")))
per_byte() { awk -v a="${count[gen4_7,$1]}" -v b="${count[gen4_4,$1]}" -v n="$bytes" 'BEGIN { printf "%.2f", (a - b) / n }'; }
echo "  per further byte (gen4_7 - gen4_4, $bytes bytes): static $(per_byte static), dynamic $(per_byte dynamic)," \
    "limit $(per_byte limit); ratios $(ratio "$(per_byte static)" "$(per_byte limit)")," \
    "$(ratio "$(per_byte dynamic)" "$(per_byte limit)")"

echo
echo "wall and CPU time in settled pairs, in $here ($(stat -f -c %T "$here")): the median of the ratios and their quartiles"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
cc -O2 -o "$work/pairs" "$bench_dir/pairs.c"
while read -r name n b file; do
    pairs=$((n >= 1000 ? 100 : 300))
    for pair in "static limit" "dynamic limit" "static c_writer"; do
        read -r a bb <<<"$pair"
        dir=$(mktemp -d "$here/gen4-static-bench.XXXX")
        printf '  %-8s %-18s %s\n' "$name" "$a/$bb" "$(cd "$dir" && "$work/pairs" "$pairs" 1 "$work/$name/$a" "$work/$name/$bb")"
        rm -rf "$dir"
    done
done <<<"$sets"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "max RSS (KiB), median of 21 runs"
dir=$(mktemp -d "$here/gen4-static-bench.XXXX")
max_rss() {
    for k in $(seq 21); do (cd "$dir" && /usr/bin/time -f %M "$1" 2>&1 >/dev/null); done | sort -n | sed -n 11p
}
table max_rss
rm -rf "$dir"
