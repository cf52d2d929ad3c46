#!/bin/sh
# Every program writes its sample, quickly: the first test of the run, which
# every other test requires. When the programs cannot even write their files
# (a build whose programs hang or fail), the run says so here, within
# seconds, and runs nothing else.
#
#   programs_write_their_samples.sh SAMPLES_DIR SCRATCH_DIR PROGRAM_PATH...
. "$(dirname "$0")/../install/checks.sh"
samples=$1 scratch=$2
shift 2
# Each of these runs takes milliseconds when nothing is wrong.
run_limit=${GEN4_RUN_LIMIT:-10}
rm -rf "$scratch"
for path in "$@"; do
    name=$(basename "$path")
    check_run "$path" "$name" "$scratch/$name" "$samples" "$name"
done
[ "$failed" -eq 0 ] && rm -rf "$scratch"
exit "$failed"
