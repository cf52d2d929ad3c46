#!/bin/sh
# Formats the manual page with one formatter and fails on any warning.
# usage: lint_page.sh groff|mandoc PAGE
# Exits 77 (skipped) when the formatter is not installed, or fails under CI.
. "$(dirname "$0")/checks.sh"
tool=$1
page=$2
case $tool in
    groff) package=groff-base; set -- groff -t -man -ww -z "$page" ;;
    mandoc) package=mandoc; set -- mandoc -T lint "$page" ;;
    *) echo "unknown formatter $tool" >&2; exit 2 ;;
esac
need "$1" "$package"
messages=$("$@" 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    printf '%s\n' "$messages"
    echo "FAILED: $* exited with $status"
    exit 1
fi
echo "clean: $*"
