# What the benchmarks share: the fixed environment they measure in, and the
# two references built for one parameter set. Sourced by the scripts here.

# The programs' start-up (the dynamic loader above all) reads every
# environment variable, so figures taken in the caller's environment move
# with it. Every benchmark runs itself again in this one, and runs every
# program in it.
fixed_environment=(PATH=/usr/bin:/bin LC_ALL=C GEN4_BENCH_ENVIRONMENT=fixed)
if [ "${GEN4_BENCH_ENVIRONMENT:-}" != fixed ]; then
    exec env -i "${fixed_environment[@]}" bash "$0" "$@"
fi

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(cd "$bench_dir/.." && pwd)

need() {
    command -v "$1" >/dev/null || { echo "$1 is needed (apt-get install $2)" >&2; exit 2; }
}

# build_references OUT ORDER BOUND FILE: OUT/c_writer and OUT/limit for
# one set, at the programs' optimisation level (-O3). The C writer is
# linked with the C library as any C program is; the limit has none.
build_references() {
    local out=$1 order=$2 bound=$3 file=$4
    mkdir -p "$out"
    cc -O3 -DORDER="$order" -DBOUND="$bound" -DNAME="\"$file\"" -o "$out/c_writer" "$bench_dir/c_writer.c"
    cc -O3 -nostdlib -static -fno-pie -no-pie -fno-stack-protector \
        -DORDER="$order" -DBOUND="$bound" -DNAME="\"$file\"" -o "$out/limit" "$bench_dir/limit.c"
}

# same_bytes PROGRAM FILE SAMPLE: runs PROGRAM in a scratch folder and
# fails unless it writes SAMPLE, byte for byte; a comparison of programs
# that write different bytes means nothing.
same_bytes() {
    local dir
    dir=$(mktemp -d "$work/check.XXXX")
    (cd "$dir" && "$1") && cmp -s "$dir/$2" "$3" ||
        { echo "$1 does not write $3" >&2; exit 1; }
}

# callgrind_counts PROGRAM [OPTION...]: the summary line of one run of
# PROGRAM under callgrind, in a scratch folder of its own: the events'
# names on the first line, their totals on the second. Instruction counts
# repeat exactly for the same binary and environment.
callgrind_counts() {
    local program=$1 dir
    shift
    dir=$(mktemp -d "$work/run.XXXX")
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file="$dir/out" "$@" "$program" >/dev/null 2>&1)
    sed -n 's/^events: //p; s/^summary: //p' "$dir/out"
}

# large_set_tree TREE ORDER BOUND: a copy of the tree in TREE with two
# large parameter sets added by "Adding a parameter set" (docs/design.md;
# its first step: the sample is not needed to build a program): gen4_8 of
# order ORDER and gen4_9 of order 300, both of bound BOUND; their files'
# bytes, from the reference matrix, in $work/4_8.tst and $work/4_9.tst.
large_set_tree() {
    local tree=$1 order=$2 bound=$3
    mkdir -p "$tree"
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
        (cd "$tree" && tar -xf -)
    add_set() {
        local name=$1 n=$2 file=$3
        sed -i "s|^    program(gen4_7, .*) *\\\\\$|&\n    program($name, $n, $bound, \"$file\") \\\\|" \
            "$tree/generator/parameter_sets.h"
        awk -v size="$n" -v bound="$bound" -f "$tree/tests/parameter_sets/reference_matrix.awk" >"$work/$file"
        grep -q "program($name, " "$tree/generator/parameter_sets.h" ||
            { echo "the recipe no longer fits the tree" >&2; exit 1; }
    }
    add_set gen4_9 300 4_9.tst
    add_set gen4_8 "$order" 4_8.tst
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}

[ "$(uname -m)" = x86_64 ] || { echo "the limit is written for x86-64 Linux" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
