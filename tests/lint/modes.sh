#!/bin/sh
# Every file git tracks that begins with "#!" is executable in git (mode
# 100755), so that it runs as the documentation writes it, and every
# executable one begins so.
# usage: modes.sh SOURCE_DIR
# Exits 77 (skipped) when the tree is no git clone of its own.
dir=$1
. "$(dirname "$0")/../install/checks.sh"
need git git
top=$(git -C "$dir" rev-parse --show-toplevel 2>/dev/null)
[ -n "$top" ] && [ "$top" = "$(cd "$dir" && pwd -P)" ] || skip "$dir is no git clone: git holds no modes here"
count=0
list=$(git -C "$dir" ls-files -s) || { echo "FAILED: git ls-files in $dir"; exit 1; }
while read -r mode _ _ file; do
    [ "$mode" = 120000 ] && continue
    count=$((count + 1))
    script=no
    [ "$(head -c 2 "$dir/$file" 2>/dev/null)" = "#!" ] && script=yes
    case $mode:$script in
        100644:yes) fail "$file begins with #! but is not executable in git (git update-index --chmod=+x)" ;;
        100755:no) fail "$file is executable in git but does not begin with #!" ;;
    esac
done <<EOF2
$list
EOF2
[ "$count" -gt 0 ] || fail "git tracks no file in $dir"
[ "$failed" -eq 0 ] && echo "of the $count files git tracks, those that begin with #! are executable in git, and no other"
exit "$failed"
