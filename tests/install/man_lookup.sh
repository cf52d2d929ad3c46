#!/bin/sh
# Looks every program up in an installed manual tree with man(1): each name
# must find the family's page and show it.
# usage: man_lookup.sh MAN_DIR PAGE PROGRAM...
# Exits 77 (skipped) when man is not installed, or fails under CI.
mandir=$1 page=$2
shift 2
. "$(dirname "$0")/checks.sh"
need man man-db
unset MANPATH MANOPT MANSECT MANPAGER PAGER
export MANWIDTH=80 LC_ALL=C
for program in "$@"; do
    if ! found=$(man -M "$mandir" -w "$program" 2>&1); then
        fail "man -M $mandir -w $program: $found"
        continue
    fi
    case $found in
        "$mandir"/man1/*) cmp -s "$found" "$page" || fail "man $program finds $found, which is not the family's page" ;;
        *) fail "man $program finds $found, outside $mandir" ;;
    esac
    shown=$(man -M "$mandir" "$program" 2>&1) || fail "man -M $mandir $program failed: $shown"
    printf '%s\n' "$shown" | head -n 1 | grep -q '^GEN4(1)' || fail "man $program does not show GEN4(1)"
    name_line=$(printf '%s\n' "$shown" | awk '/^NAME/ { getline; print; exit }')
    case $name_line in
        *"$program"*) ;;
        *) fail "man $program shows no $program in its NAME line: $name_line" ;;
    esac
    printf '%s\n' "$shown" | grep -q '^EXIT STATUS' || fail "man $program shows no EXIT STATUS section"
done
[ "$failed" -eq 0 ] && echo "man finds and shows the page under every name: $*"
exit "$failed"
