#!/bin/sh
# What the static build made, as readelf and nm see it: each program has
# no interpreter and needs no shared library, is of the ELF type asked for
# (DYN, a static position-independent program loaded anywhere, or EXEC
# where the toolchain's compiler makes none), and carries musl's start-up
# (__init_libc), not glibc's (__libc_setup_tls).
# usage: static_programs.sh DYN|EXEC PROGRAM_PATH...
# Exits 77 (skipped) when binutils is not installed, or fails under CI.
type=$1
shift
. "$(dirname "$0")/checks.sh"
need readelf binutils
need nm binutils
[ "$#" -gt 0 ] || { echo "FAILED: no programs given"; exit 1; }
for program in "$@"; do
    name=${program##*/}
    header=$(readelf -h "$program") || { fail "readelf -h $program"; continue; }
    got=$(printf '%s\n' "$header" | awk '$1 == "Type:" { print $2 }')
    [ "$got" = "$type" ] || fail "$name is of ELF type ${got:-none}, not $type"
    readelf -lW "$program" | grep -q 'INTERP' && fail "$name has an interpreter: $(readelf -p .interp "$program" | grep -o '/[^ ]*')"
    needed=$(readelf -dW "$program" | awk '/\(NEEDED\)/ { print $NF }' | tr '\n' ' ')
    [ -z "$needed" ] || fail "$name needs shared libraries: $needed"
    symbols=$(nm "$program" | awk '{ print $NF }')
    printf '%s\n' "$symbols" | grep -qx '__init_libc' || fail "$name has no musl start-up (__init_libc)"
    printf '%s\n' "$symbols" | grep -qx '__libc_setup_tls' && fail "$name holds glibc's start-up (__libc_setup_tls)"
done
[ "$failed" -eq 0 ] && echo "$# programs, static on musl, ELF type $type, no interpreter, no shared library"
exit "$failed"
