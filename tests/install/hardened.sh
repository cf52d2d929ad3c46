#!/bin/sh
# hardening-check on every program of the one package in a folder: a
# position-independent executable with a stack protector, the C library's
# checked functions, read-only relocations bound at start. Control-flow
# marks are not asked for: the C library's start files have none (Debian
# 12's own programs lack them too).
# usage: hardened.sh PACKAGE_DIR
# Exits 77 (skipped) when hardening-check is not installed, or fails under CI.
dir=$1
. "$(dirname "$0")/checks.sh"
need hardening-check devscripts
need dpkg-deb dpkg
set -- "$dir"/*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAILED: no one package in $dir"
    exit 1
fi
root=$dir/hardened
rm -rf "$root"
dpkg-deb -x "$1" "$root" || { echo "FAILED: dpkg-deb -x $1"; exit 1; }
count=0
for program in "$root"/usr/bin/* "$root"/usr/games/*; do
    [ -f "$program" ] || continue
    count=$((count + 1))
    hardening-check --nocfprotection "$program" || fail "hardening-check ${program##*/}"
done
[ "$count" -gt 0 ] || fail "no program in $1"
rm -rf "$root"
[ "$failed" -eq 0 ] && echo "hardening-check passes $count programs of $1"
exit "$failed"
