# Shared by the install tests; sourced, not run.

failed=0
fail() { echo "FAILED: $*"; failed=1; }

# check_run PROGRAM_PATH NAME RUN_DIR SAMPLES_DIR WHAT: runs the program in
# a scratch folder of its own; it must print nothing, end with 0 and write
# its sample file.
check_run() {
    path=$1 name=$2 run=$3 samples=$4 what=$5
    file=${name#gen}.tst
    mkdir -p "$run"
    (cd "$run" && "$path" >stdout 2>stderr)
    status=$?
    [ "$status" -eq 0 ] || fail "$what exited with $status"
    if [ -s "$run/stdout" ] || [ -s "$run/stderr" ]; then
        fail "$what printed something"
    fi
    cmp "$run/$file" "$samples/$file" || fail "$what did not write $samples/$file"
}
