#!/bin/sh
# The dh route's changelog, packaging/debian/changelog, is the project's
# own, packaging/changelog (a link to it, so that it cannot go stale), and
# its latest entry is of package gen4 at the project's version, which a
# native package takes as its own.
# usage: debian_changelog.sh SOURCE_DIR VERSION
src=$1 version=$2
. "$(dirname "$0")/checks.sh"
changelog=$src/packaging/changelog
debian=$src/packaging/debian/changelog
[ -f "$changelog" ] || { echo "FAILED: no $changelog"; exit 1; }
if [ ! -L "$debian" ]; then
    fail "$debian is no link to ../changelog"
elif [ "$(readlink -f "$debian")" != "$(readlink -f "$changelog")" ]; then
    fail "$debian links to $(readlink "$debian"), not to ../changelog"
fi
grep -qx '3.0 (native)' "$src/packaging/debian/source/format" ||
    fail "the Debian package is no longer native: its version is not the project's alone"
top=$(head -n 1 "$changelog")
entry=$(printf '%s\n' "$top" | sed -n 's/^\([a-z0-9.+-]*\) (\([^)]*\)) .*/\1 \2/p')
[ "$entry" = "gen4 $version" ] || fail "the changelog's latest entry is '$top', not of gen4 $version"
[ "$failed" -eq 0 ] && echo "packaging/debian/changelog is packaging/changelog, its latest entry gen4 $version"
exit "$failed"
