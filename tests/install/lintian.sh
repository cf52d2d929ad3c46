#!/bin/sh
# Runs lintian on the one package in a folder, as a distribution's archive
# would, and pedantic besides: every tag it shows fails the test.
# usage: lintian.sh PACKAGE_DIR
# Exits 77 (skipped) when lintian is not installed, or fails under CI.
dir=$1
. "$(dirname "$0")/checks.sh"
need lintian lintian
set -- "$dir"/*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAILED: no one package in $dir"
    exit 1
fi
report=$(lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$1" 2>&1)
status=$?
tags=$(printf '%s\n' "$report" | grep -E '^[EWIPXOCN]: ')
if [ "$status" -ne 0 ] || [ -n "$tags" ]; then
    printf '%s\n' "$report"
    echo "FAILED: lintian --pedantic $1 exited with $status"
    exit 1
fi
echo "lintian --pedantic shows nothing for $1"
