#!/bin/sh
# Every parameter set of generator/parameter_sets.h has its sample file in
# tests/samples, and the sample holds what reference_matrix.awk computes for
# the set's order and bound: the samples the tests hold the programs to are
# made apart from the programs.
# usage: samples.sh SOURCE_DIR PROGRAM...
src=$1
shift
here=$(dirname "$0")
failed=0
sets=$(sed -n 's/^    program(\([A-Za-z0-9_]*\), *\([0-9]*\), *\([0-9]*\), *"\([^"]*\)") *\\\{0,1\}$/\1 \2 \3 \4/p' \
    "$src/generator/parameter_sets.h")
if [ -z "$sets" ]; then
    echo "FAILED: no parameter set found in $src/generator/parameter_sets.h"
    exit 1
fi
# Every program built has its set here, written as the others are.
for program in "$@"; do
    echo "$sets" | grep -q "^$program " || {
        echo "FAILED: $program is built, but parameter_sets.h has no line 'program($program, N, K, \"NAME\")'"
        failed=1
    }
done
echo "$sets" | {
    while read -r name size bound file; do
        sample=$src/tests/samples/$file
        if [ ! -f "$sample" ]; then
            echo "FAILED: $name has no sample $sample"
            failed=1
        elif ! awk -v size="$size" -v bound="$bound" -f "$here/reference_matrix.awk" | cmp -s - "$sample"; then
            echo "FAILED: $sample is not the matrix of order $size and bound $bound"
            failed=1
        else
            echo "$name: $sample is the matrix of order $size and bound $bound"
        fi
    done
    exit "$failed"
}
