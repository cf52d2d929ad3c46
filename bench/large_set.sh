#!/usr/bin/env bash
# A large parameter set, made by the README's "Adding a parameter set" in a
# copy of the tree (gen4_8, order ORDER, bound BOUND; by default 1000 and
# 999), against the C writer and the limit (instructions.sh says what they
# are):
#   - callgrind's instructions, data reads and conditional branches at that
#     order (--cache-sim=yes --branch-sim=yes);
#   - wall time with hyperfine at that order and at gen4_7's (99), and the
#     ratio of the means to the C writer's.
# Runs in a fixed environment (common.sh). Takes a few minutes: the copy is
# configured and built.
#
#   bench/large_set.sh [ORDER [BOUND]]
set -euo pipefail
. "$(dirname "$0")/common.sh"
need valgrind valgrind
need hyperfine hyperfine
need cmake cmake
need ninja ninja-build
order=${1:-1000} bound=${2:-999}

# The recipe's steps 1 to 4 (the page is not needed to build a program).
tree=$work/tree
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
    (cd "$tree" && tar -xf -)
sed -i "s|^inline constexpr GeneratorParams gen4_7{.*};\$|&\ninline constexpr GeneratorParams gen4_8{$order, $bound, \"4_8.tst\"};|" \
    "$tree/generator/parameter_sets.h"
sed 's/gen4_7/gen4_8/g' "$tree/programs/gen4_7.cpp" >"$tree/programs/gen4_8.cpp"
sed -i 's|^gen4_add_program(gen4_7)$|&\ngen4_add_program(gen4_8)|' "$tree/programs/CMakeLists.txt"
awk -v size="$order" -v bound="$bound" -f "$tree/tests/parameter_sets/reference_matrix.awk" >"$work/4_8.tst"
grep -q 'gen4_8{' "$tree/generator/parameter_sets.h" && grep -q 'gen4_add_program(gen4_8)' "$tree/programs/CMakeLists.txt" ||
    { echo "the recipe no longer fits the tree" >&2; exit 1; }
(cd "$tree" && cmake --preset release >/dev/null && cmake --build build -j 2 --target gen4_7 gen4_8 >/dev/null)

build_references "$work/large" "$order" "$bound" 4_8.tst
build_references "$work/small" 99 99 4_7.tst
same_bytes "$tree/build/programs/gen4_8" 4_8.tst "$work/4_8.tst"
for reference in c_writer limit; do
    same_bytes "$work/large/$reference" 4_8.tst "$work/4_8.tst"
    same_bytes "$work/small/$reference" 4_7.tst "$source_dir/tests/samples/4_7.tst"
done

echo "order $order, bound $bound: callgrind --cache-sim=yes --branch-sim=yes"
printf '%-10s %12s %12s %12s\n' "" instructions "data reads" branches
declare -A figures
for who in program c_writer limit; do
    if [ "$who" = program ]; then binary=$tree/build/programs/gen4_8; else binary=$work/large/$who; fi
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

# Wall time: each program in a scratch folder of its own, which it writes
# again on every run; no shell in between.
mean() {
    local dir
    dir=$(mktemp -d "$work/wall.XXXX")
    (cd "$dir" && hyperfine -N --warmup 50 --runs "$2" --export-json "$dir/t.json" "$1" >/dev/null 2>&1)
    sed -n 's/^ *"mean": \([0-9.e-]*\),.*/\1/p' "$dir/t.json" | head -n 1
}
echo
echo "wall time, mean of hyperfine's runs (ms), and the ratio to the C writer"
for at in small large; do
    if [ "$at" = small ]; then program=$tree/build/programs/gen4_7 n=99 runs=1000
    else program=$tree/build/programs/gen4_8 n=$order runs=300; fi
    p=$(mean "$program" "$runs")
    c=$(mean "$work/$at/c_writer" "$runs")
    l=$(mean "$work/$at/limit" "$runs")
    awk -v n="$n" -v p="$p" -v c="$c" -v l="$l" \
        'BEGIN { printf "  N = %-5s program %8.3f   C writer %8.3f   limit %8.3f   ratio %.3f\n", n, p * 1000, c * 1000, l * 1000, p / c }'
done
