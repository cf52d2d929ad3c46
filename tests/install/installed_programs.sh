#!/bin/sh
# The installed programs, as a distribution's own test after installing
# the package runs them: each in an empty folder of its own, where it must
# print nothing, end with 0 and leave exactly its one file, the same bytes
# as its sample. There is a sample for every program found and a program
# for every sample.
# usage: installed_programs.sh BINDIR [SAMPLES_DIR]
# BINDIR is where the programs are installed (/usr/bin, or the same folder
# of a package unpacked into a scratch root); SAMPLES_DIR defaults to
# tests/samples beside this script. GEN4_RUN_THROUGH, when set, is the
# emulator that runs them (a package of another architecture).
bindir=${1:?usage: installed_programs.sh BINDIR [SAMPLES_DIR]}
samples=${2:-$(cd "$(dirname "$0")/../samples" && pwd)}
limit=60
failed=0
fail() { echo "FAILED: $*"; failed=1; }
# Each program runs in a folder of its own: both paths made absolute.
bindir=$(cd "$bindir" && pwd) || { echo "FAILED: no folder $1"; exit 1; }
samples=$(cd "$samples" && pwd) || { echo "FAILED: no samples folder"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/gen4-installed.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

found=0
for sample in "$samples"/*.tst; do
    [ -f "$sample" ] || continue
    file=${sample##*/}
    program=gen${file%.tst}
    found=$((found + 1))
    if [ ! -x "$bindir/$program" ]; then
        fail "$bindir/$program is not installed, but $sample is its sample"
        continue
    fi
    run=$work/$program
    mkdir "$run"
    # A program that does not end within the limit is killed. One built
    # for another machine runs through the words of GEN4_RUN_THROUGH.
    (cd "$run" && exec timeout -k 5 "$limit" ${GEN4_RUN_THROUGH:-} "$bindir/$program" >"$work/$program.out" 2>"$work/$program.err" </dev/null)
    status=$?
    [ "$status" -eq 0 ] || fail "$program exited with $status"
    if [ -s "$work/$program.out" ] || [ -s "$work/$program.err" ]; then
        fail "$program printed: $(cat "$work/$program.out" "$work/$program.err" | head -n 3)"
    fi
    left=$(ls -A "$run")
    [ "$left" = "$file" ] || fail "$program left '$(printf '%s' "$left" | tr '\n' ' ')' in its folder, not $file alone"
    cmp -s "$run/$file" "$sample" || fail "$program wrote a $file that is not its sample"
done
[ "$found" -gt 0 ] || fail "no samples in $samples"

for path in "$bindir"/gen4_*; do
    [ -e "$path" ] || continue
    name=${path##*/}
    [ -f "$samples/${name#gen}.tst" ] || fail "$path has no sample ${name#gen}.tst in $samples"
done
[ "$failed" -eq 0 ] && echo "every installed program in $bindir wrote its sample ($found programs)"
exit "$failed"
