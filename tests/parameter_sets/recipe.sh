#!/bin/sh
# Follows "Adding a parameter set" (docs/design.md) in a copy of the tree,
# adding gen4_8 (order 20, bound 50, 4_8.tst) step by step, then configures
# and builds the copy as the presets do and runs the tests a new program
# meets: the manual page, the install tree, the package, the samples and
# the parameter sets. Each step fails the test when it no longer applies to
# the tree as it is.
# usage: recipe.sh CMAKE CTEST SOURCE_DIR SCRATCH CXX
CMAKE=$1 ctest=$2 src=$3 scratch=$4 cxx=$5
. "$(dirname "$0")/../install/checks.sh"
tree=$scratch/tree
build=$scratch/build
copy_tree "$src" "$tree"
cd "$tree" || exit 1

# step FILE DESCRIPTION: a step changed FILE, or the test ends.
step() {
    if cmp -s "$1" "$1.before"; then
        echo "FAILED: the step '$2' changed nothing in $1: the recipe no longer fits the tree"
        exit 1
    fi
    rm -f "$1.before"
}
edit() { cp "$1" "$1.before" && sed -i "$2" "$1" && step "$1" "$3"; }

# 1. The program, a line at the end of the list in generator/parameter_sets.h.
edit generator/parameter_sets.h \
    's|^    program(gen4_7, .*) *\\$|&\n    program(gen4_8, 20, 50, "4_8.tst") \\|' \
    "a line in GEN4_PROGRAMS of generator/parameter_sets.h"
# 2. The sample, from the reference.
awk -v size=20 -v bound=50 -f tests/parameter_sets/reference_matrix.awk >tests/samples/4_8.tst ||
    { echo "FAILED: the reference did not write tests/samples/4_8.tst"; exit 1; }
# The set in `all`, the entry file, the program, the page's names and its
# table follow from the list: the tests of the copy find gen4_8 there.

configure_copy "$tree" "$build" "$cxx" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
build_copy "$build" generate page_tests
cmp "$build/tst/4_8.tst" tests/samples/4_8.tst || fail "gen4_8 did not write its sample in $build/tst"
# The copy's own copies of these two would start this all over again.
if ! "$ctest" --test-dir "$build" --output-on-failure -R '^(install\.|parameter_set)' \
    -E 'recipe|reproducible' >"$scratch/ctest.log" 2>&1; then
    cat "$scratch/ctest.log"
    fail "the tests of the copy with gen4_8 fail"
fi
grep -q 'tests passed' "$scratch/ctest.log" || fail "ctest ran no tests in $build"
grep -Eq 'Test +#[0-9]+: install\.tree .*Passed' "$scratch/ctest.log" || fail "install.tree did not pass in $build"
tail -n 3 "$scratch/ctest.log"
[ "$failed" -eq 0 ] && echo "the recipe adds gen4_8, and its tests pass"
exit "$failed"
