#!/bin/sh
# The folders of the programs' code include one another without a circle:
# a folder that includes a header of another never has that one, or one it
# leads to, include its own. A circle is named with the includes that make
# it. tsort finds the circle; an edge is a folder's include of another's
# header, as the #include lines say.
# usage: rooms.sh SOURCE_DIR
dir=$1
here=$(dirname "$0")
. "$here/../install/checks.sh"
. "$here/sources.sh"
need tsort coreutils
files=$(sources "$dir" generator platform programs runtime)
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }
# "from to file" for each include of a header in another folder.
edges=$(cd "$dir" && for f in $files; do
    sed -n 's|^#include "\([^"]*\)".*|\1|p' "$f" | while read -r header; do
        from=$(dirname "$f")
        to=$(dirname "$header")
        [ "$from" = "$to" ] || echo "$from $to $f"
    done
done)
if ! loop=$(printf '%s\n' "$edges" | cut -d' ' -f1,2 | sort -u | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
    printf '%s\n' "$loop"
    echo "the includes between those folders:"
    folders=$(printf '%s\n' "$loop" | sed -n 's/^tsort: //p' | grep -v ':' | tr '\n' ' ')
    printf '%s\n' "$edges" | awk -v in_loop=" $folders" \
        'index(in_loop, " " $1 " ") && index(in_loop, " " $2 " ") { print "  " $3 " includes " $2 "/" }' | sort -u
    echo "FAILED: the folders include one another in a circle"
    exit 1
fi
echo "no circle among the folders' includes ($(printf '%s\n' "$edges" | cut -d' ' -f1,2 | sort -u | wc -l) edges):"
printf '%s\n' "$edges" | cut -d' ' -f1,2 | sort -u | sed 's/ / -> /; s/^/  /'
