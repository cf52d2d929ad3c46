#!/bin/bash
# The skip reporter: what it passes on and what it adds to the list of
# skips, for each way a command can end.
#   report_skip_test.sh REPORTER SCRATCH_DIR
set -u
reporter=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0

# case LABEL EXPECTED_STATUS EXPECTED_LOG MODE SCRIPT: runs SCRIPT (bash -c)
# through the reporter as the test LABEL; MODE is "" or --gtest.
case_() {
    local label=$1 want_status=$2 want_log=$3 mode=$4 script=$5
    local log="$scratch/$label.log"
    local out status
    # shellcheck disable=SC2086
    out=$(bash "$reporter" "$log" "$label" $mode -- bash -c "$script")
    status=$?
    local got_log=""
    [ -f "$log" ] && got_log=$(cat "$log")
    if [ "$status" != "$want_status" ]; then
        echo "FAILED: $label ended with $status, not $want_status"
        failed=1
    fi
    if [ "$got_log" != "$want_log" ]; then
        printf 'FAILED: %s left in the list:\n%s\ninstead of:\n%s\n' "$label" "$got_log" "$want_log"
        failed=1
    fi
    case $out in
        *"$(bash -c "$script" 2>&1 | head -n 1)"*) ;;
        *) echo "FAILED: $label did not pass its output on: $out"; failed=1 ;;
    esac
}

case_ passes 0 "" "" 'echo checked'
case_ fails 3 "" "" 'echo "SKIPPED: not really"; exit 3'
case_ skips 77 "skips: no frob (Debian package frob)" "" 'echo start; echo "SKIPPED: no frob (Debian package frob)" >&2; exit 77'
case_ skips_twice 77 "skips_twice: a
skips_twice: b" "" 'echo "SKIP: a"; echo "SKIPPED: b"; exit 77'
case_ skips_silently 77 "skips_silently: skipped, and it printed no reason" "" 'exit 77'
case_ gtest_skips 77 "gtest_skips: no drive" --gtest 'printf "SKIPPED: no drive\r\n[  SKIPPED ] Drives.A (0 ms)\r\n"'
case_ gtest_passes 0 "" --gtest 'echo "[  PASSED  ] 2 tests."'
case_ gtest_fails_with_a_skip 1 "" --gtest 'echo "SKIPPED: no drive"; echo "[  SKIPPED ] Drives.A"; echo "[  FAILED  ] Drives.B"; exit 1'
exit "$failed"
