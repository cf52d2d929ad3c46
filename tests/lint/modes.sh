#!/bin/sh
# Every file of the tree that begins with "#!" is executable, so that it
# runs as the documentation writes it, and every executable one begins so:
# in a git clone, the modes git holds (100755), which every clone and
# archive takes; in a tree that is none (a copy or an unpacked archive),
# the files' own, every build folder (one holding a CMakeCache.txt) left out.
# usage: modes.sh SOURCE_DIR
dir=$1
. "$(dirname "$0")/../install/checks.sh"
# check MODE FILE: MODE is 100755 or 100644.
count=0
check() {
    count=$((count + 1))
    script=no
    [ "$(head -c 2 "$dir/$2" 2>/dev/null)" = "#!" ] && script=yes
    case $1:$script in
        100644:yes) fail "$2 begins with #! but is not executable (git update-index --chmod=+x)" ;;
        100755:no) fail "$2 is executable but does not begin with #!" ;;
    esac
}
top=$(git -C "$dir" rev-parse --show-toplevel 2>/dev/null)
if [ -n "$top" ] && [ "$top" = "$(cd "$dir" && pwd -P)" ]; then
    where="git holds"
    list=$(git -C "$dir" ls-files -s | awk '$1 != "120000" { print $1, $4 }') ||
        { echo "FAILED: git ls-files in $dir"; exit 1; }
else
    where="the files have"
    prune=$(cd "$dir" && find . -name CMakeCache.txt | sed 's|/CMakeCache.txt$||; s|^|-path |; s|$| -prune -o|' | tr '\n' ' ')
    # shellcheck disable=SC2086 # one word an option
    list=$(cd "$dir" && find . -path ./.git -prune -o $prune -type f -print | sed 's|^\./||' |
        while read -r file; do
            if [ -x "$file" ]; then echo "100755 $file"; else echo "100644 $file"; fi
        done)
fi
while read -r mode file; do
    [ -n "$file" ] && check "$mode" "$file"
done <<EOF2
$list
EOF2
[ "$count" -gt 0 ] || fail "no file found in $dir"
[ "$failed" -eq 0 ] && echo "of the $count files, those that begin with #! are executable ($where), and no other"
exit "$failed"
