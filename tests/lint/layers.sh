#!/bin/sh
# The folders of the programs' code include one another as the picture of
# the layout says, top down (docs/design.md, and the README's copy of it):
# a folder includes only folders below it, a folder the picture does not
# name counting as the nearest one it does (platform/posix as platform/).
# And no folder at all, named or not, has its includes close a circle
# (tsort finds one). An include is an #include "..." line of a source, and
# names the folder of its header.
# usage: layers.sh SOURCE_DIR
dir=$1
here=$(dirname "$0")
. "$here/../install/checks.sh"
. "$here/sources.sh"
need tsort coreutils
files=$(sources "$dir" base generator platform programs runtime)
[ -n "$files" ] || { echo "FAILED: no sources found in $dir"; exit 1; }

# The picture: the indented lines that follow "## Layout", their first words.
picture() { awk '/^## Layout/ { on = 1; next } on && /^    [a-z]/ { print $1; seen = 1; next } seen { exit }' "$1"; }
order=$(picture "$dir/docs/design.md")
[ -n "$order" ] || { echo "FAILED: docs/design.md has no picture of the layout under ## Layout"; exit 1; }
if [ "$(picture "$dir/README.md")" != "$order" ]; then
    echo "README.md's picture of the layout: $(picture "$dir/README.md" | tr '\n' ' ')"
    echo "docs/design.md's:                  $(printf '%s\n' "$order" | tr '\n' ' ')"
    echo "FAILED: the two pictures of the layout differ"
    exit 1
fi

# "from to file" for each include of a header in another folder.
edges=$(cd "$dir" && for f in $files; do
    sed -n 's|^#include "\([^"]*\)".*|\1|p' "$f" | while read -r header; do
        from=$(dirname "$f")
        to=$(dirname "$header")
        [ "$from" = "$to" ] || echo "$from $to $f"
    done
done)

# The picture's line of a folder: that of the longest name in it that the
# folder is or lies below; 0 for none.
line_of() {
    printf '%s\n' "$order" | awk -v f="$1/" '
        index(f, $1) == 1 && length($1) > best { best = length($1); at = NR }
        END { print at + 0 }'
}
failed=0
while read -r from to file; do
    [ -n "$from" ] || continue
    a=$(line_of "$from") b=$(line_of "$to")
    if [ "$a" -eq 0 ] || [ "$b" -eq 0 ]; then
        echo "$file includes $to/, and the picture names no folder for $from/ or $to/"
        failed=1
    elif [ "$a" -ne "$b" ] && [ "$b" -lt "$a" ]; then
        echo "$file includes $to/, which the picture puts above $from/"
        failed=1
    fi
done <<EOF
$edges
EOF
[ "$failed" -eq 0 ] || { echo "FAILED: includes that go up the picture of the layout"; exit 1; }

if ! loop=$(printf '%s\n' "$edges" | cut -d' ' -f1,2 | sort -u | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
    printf '%s\n' "$loop"
    echo "the includes between those folders:"
    folders=$(printf '%s\n' "$loop" | sed -n 's/^tsort: //p' | grep -v ':' | tr '\n' ' ')
    printf '%s\n' "$edges" | awk -v in_loop=" $folders" \
        'index(in_loop, " " $1 " ") && index(in_loop, " " $2 " ") { print "  " $3 " includes " $2 "/" }' | sort -u
    echo "FAILED: the folders include one another in a circle"
    exit 1
fi
echo "the includes go down the picture ($(printf '%s\n' "$order" | tr '\n' ' ')), with no circle:"
printf '%s\n' "$edges" | cut -d' ' -f1,2 | sort -u | sed 's/ / -> /; s/^/  /'
