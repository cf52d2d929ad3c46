#!/bin/bash
# Runs a test's command, its output passed on as it comes, and adds the
# reasons of a skip to the run's list of skipped tests.
#
#   report_skip.sh LOG TEST [--gtest] -- COMMAND...
#
# The command skips by ending with 77; its reasons are the lines it printed
# that begin with "SKIPPED: " or "SKIP: " (when it printed none, the list
# says so). With --gtest the command is a GoogleTest program that ends
# with 0 when its cases skip: it skipped when it ended with 0 and any case
# skipped, and this script then ends with 77. Any other end is passed on,
# so a failed check is never taken for a skip.
set -u
shopt -s lastpipe
log=${1:?usage: report_skip.sh LOG TEST [--gtest] -- COMMAND...}
test=${2:?usage: report_skip.sh LOG TEST [--gtest] -- COMMAND...}
shift 2
gtest=false
if [ "${1:-}" = --gtest ]; then
    gtest=true
    shift
fi
[ "${1:-}" = -- ] || { echo "usage: report_skip.sh LOG TEST [--gtest] -- COMMAND..." >&2; exit 2; }
shift

reasons=()
cases_skipped=false
"$@" 2>&1 | while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "$line"
    line=${line%$'\r'}
    case $line in
        "SKIPPED: "*) reasons+=("${line#SKIPPED: }") ;;
        "SKIP: "*) reasons+=("${line#SKIP: }") ;;
        "[  SKIPPED ] "*) cases_skipped=true ;;
    esac
done
status=${PIPESTATUS[0]}

if $gtest && [ "$status" -eq 0 ] && $cases_skipped; then
    status=77
fi
if [ "$status" -eq 77 ]; then
    [ "${#reasons[@]}" -gt 0 ] || reasons=("skipped, and it printed no reason")
    for reason in "${reasons[@]}"; do
        printf '%s: %s\n' "$test" "$reason"
    done >>"$log"
fi
exit "$status"
