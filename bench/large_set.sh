#!/usr/bin/env bash
# Two large parameter sets, made by "Adding a parameter set" (docs/design.md)
# in a copy of the tree (gen4_8 of order ORDER, by default 1000, and gen4_9
# of order 300, both of bound BOUND, by default 999), against the C writer
# and the limit (instructions.sh says what they are):
#   - callgrind's instructions, data reads and conditional branches at
#     order ORDER (--cache-sim=yes --branch-sim=yes);
#   - wall time with hyperfine at gen4_7's order (99), at 300 and at ORDER:
#     rounds that take the three programs in turn, each round starting with
#     the next, so that a change in the machine's load falls on all three
#     alike; the median of the rounds' medians, the least time seen and the
#     CPU time (user and system), each against the C writer's; and the
#     program and the C writer in interleaved pairs, the median of the
#     pairs' ratios, which moves least with the load, back to back and
#     settled (a `sync` before each run, as before every hyperfine run).
# Runs in a fixed environment (common.sh). Takes a few minutes: the copy is
# configured and built. Wall time on a busy machine says little: see the
# load figures printed with it.
#
#   bench/large_set.sh [ORDER [BOUND]]
set -euo pipefail
. "$(dirname "$0")/common.sh"
need valgrind valgrind
need hyperfine hyperfine
need cmake cmake
need ninja ninja-build
order=${1:-1000} bound=${2:-999}

tree=$work/tree
large_set_tree "$tree" "$order" "$bound"
(cd "$tree" && cmake --preset generate >/dev/null && cmake --build build -j 2 --target gen4_7 gen4_8 gen4_9 >/dev/null)
cp "$source_dir/tests/samples/4_7.tst" "$work/4_7.tst"

# name order file
sets="gen4_7 99 4_7.tst
gen4_9 300 4_9.tst
gen4_8 $order 4_8.tst"
while read -r name n file; do
    b=$bound
    [ "$name" = gen4_7 ] && b=99
    build_references "$work/$name" "$n" "$b" "$file"
    cp "$tree/build/programs/$name" "$work/$name/program"
    for who in program c_writer limit; do
        same_bytes "$work/$name/$who" "$file" "$work/$file"
    done
done <<<"$sets"

echo "order $order, bound $bound: callgrind --cache-sim=yes --branch-sim=yes"
printf '%-10s %12s %12s %12s\n' "" instructions "data reads" branches
declare -A figures
for who in program c_writer limit; do
    binary=$work/gen4_8/$who
    # Ir Dr Bc: instructions, data reads, conditional branches.
    read -r ir dr bc < <(callgrind_counts "$binary" --cache-sim=yes --branch-sim=yes |
        awk 'NR == 1 { for (k = 1; k <= NF; ++k) at[$k] = k }
             NR == 2 { print $at["Ir"], $at["Dr"], $at["Bc"] }')
    figures[$who]="$ir $dr $bc"
    printf '%-10s %12s %12s %12s\n' "$who" "$ir" "$dr" "$bc"
done
read -r pi pd pb <<<"${figures[program]}"
read -r ci cd cb <<<"${figures[c_writer]}"
printf '%-10s %12s %12s %12s\n' "ratio" "$(ratio "$pi" "$ci")" "$(ratio "$pd" "$cd")" "$(ratio "$pb" "$cb")"

# Wall time: in a scratch folder for each set, whose file each program
# writes again on every run; no shell in between, and a `sync` before each
# run, outside its time (the pairs below say why).
rounds=6
echo
echo "wall time (ms) over $rounds rounds, settled: median of the rounds' medians, least time, and CPU time (user and"
echo "system, median of the rounds' means); each against the C writer"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
while read -r name n file; do
    dir=$(mktemp -d "$work/wall.XXXX")
    runs=$((n >= 1000 ? 40 : 200))
    commands=("$work/$name/program" "$work/$name/c_writer" "$work/$name/limit")
    for round in $(seq "$rounds"); do
        # Each round starts with the next of the three.
        first=$((round % 3))
        (cd "$dir" && hyperfine -N --prepare sync --warmup 10 --runs "$runs" --export-csv "$dir/round$round.csv" \
            "${commands[@]:first}" "${commands[@]:0:first}" >/dev/null 2>&1)
    done
    # command,mean,stddev,median,user,system,min,max
    cat "$dir"/round*.csv | awk -F, -v n="$n" '
        $1 ~ /\/program$/ { w = "p" } $1 ~ /\/c_writer$/ { w = "c" } $1 ~ /\/limit$/ { w = "l" }
        $1 == "command" { next }
        { ++k[w]; med[w, k[w]] = $4; cpu[w, k[w]] = $5 + $6; if (!(w in least) || $7 < least[w]) least[w] = $7 }
        function median(a, w,   i, j, t, m, v) {
            m = k[w]
            for (i = 1; i <= m; ++i) v[i] = a[w, i]
            for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j)
                if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
        }
        END {
            p = median(med, "p"); c = median(med, "c"); l = median(med, "l")
            printf "  N = %-5s median: program %8.3f  C writer %8.3f  limit %8.3f  ratio %.3f\n", n, p * 1000, c * 1000, l * 1000, p / c
            printf "  %-9s least:  program %8.3f  C writer %8.3f  limit %8.3f  ratio %.3f\n", "", least["p"] * 1000, least["c"] * 1000, least["l"] * 1000, least["p"] / least["c"]
            p = median(cpu, "p"); c = median(cpu, "c"); l = median(cpu, "l")
            printf "  %-9s CPU:    program %8.3f  C writer %8.3f  limit %8.3f  ratio %.3f\n", "", p * 1000, c * 1000, l * 1000, p / c
        }'
done <<<"$sets"

# Pairs (pairs.c): the program and the C writer run one after the other,
# in turns of who goes first, and the median of the pairs' ratios, of wall
# time and of CPU time. What the load does to one run of a pair it mostly
# does to the other, so these figures move least with it.
#
# Twice: back to back, and settled, with a `sync` before each run and
# outside its time. Back to back, a run that truncates the file while the
# write-back its predecessor started at its close is still under way (ext4
# writes out at the close a file that was truncated and written again)
# waits for it. Settled, no run finds an earlier run's write-back in
# flight, as a user's run does not.
cc -O2 -o "$work/pairs" "$bench_dir/pairs.c"
echo
echo "wall and CPU time in pairs: the median of the ratios program / C writer, and their quartiles"
for settle in 0 1; do
    [ "$settle" = 1 ] && echo " settled (a sync before each run):" || echo " back to back:"
    while read -r name n file; do
        dir=$(mktemp -d "$work/pairs.XXXX")
        pairs=$((n >= 1000 ? 150 : 400))
        printf '  N = %-5s %s\n' "$n" "$(cd "$dir" && "$work/pairs" "$pairs" "$settle" "$work/$name/program" "$work/$name/c_writer")"
    done <<<"$sets"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
