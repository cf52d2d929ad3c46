#!/bin/sh
# Installs a build folder into a fresh prefix and checks the tree: the
# programs in bin; in share/man/man1 the page under the first program's
# name and a link to it for each other program; nothing else; the install
# manifest lists those files, and removing them by it leaves none. Then
# runs every installed program in a scratch folder and compares its file
# with the sample.
# usage: install_tree.sh CMAKE BUILD_DIR PREFIX PAGE SAMPLES_DIR PROGRAM...
cmake=$1 build=$2 prefix=$3 page=$4 samples=$5
shift 5
. "$(dirname "$0")/checks.sh"
# True when the file's permission bits are exactly $2.
has_mode() { [ -n "$(find "$1" -prune -perm "$2")" ]; }

rm -rf "$prefix" "$prefix.run"
if ! log=$("$cmake" --install "$build" --prefix "$prefix" 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: cmake --install $build --prefix $prefix"
    exit 1
fi

man1=$prefix/share/man/man1
first=$1.1
expected=
if [ -f "$man1/$first" ] && [ ! -L "$man1/$first" ]; then
    has_mode "$man1/$first" 0644 || fail "$man1/$first is not mode 0644"
    cmp -s "$man1/$first" "$page" || fail "$man1/$first differs from $page"
else
    fail "$man1/$first is not a plain file"
fi
for program in "$@"; do
    binary=$prefix/bin/$program
    expected="$expected
$binary
$man1/$program.1"
    if [ -f "$binary" ] && [ ! -L "$binary" ]; then
        has_mode "$binary" 0755 || fail "$binary is not mode 0755"
    else
        fail "$binary is not a plain file"
    fi
    [ "$program.1" = "$first" ] && continue
    target=$(readlink "$man1/$program.1")
    [ "$target" = "$first" ] || fail "$man1/$program.1 is not a link to $first (it points to '$target')"
done
installed=$(find "$prefix" ! -type d | sort)
expected=$(printf '%s\n' "$expected" | sed '/^$/d' | sort)
if [ "$installed" != "$expected" ]; then
    echo "installed:"; printf '%s\n' "$installed"
    echo "expected:"; printf '%s\n' "$expected"
    fail "the installed tree is not the expected one"
fi

# The install manifest lists exactly what was installed, so removing by it
# (the README's uninstall) leaves the prefix without a file. Nothing is
# removed by a manifest that lists anything else.
manifest=$build/install_manifest.txt
listed=$(sort "$manifest")
if [ "$listed" != "$expected" ]; then
    echo "listed:"; printf '%s\n' "$listed"
    fail "$manifest does not list the installed files"
else
    xargs -d '\n' rm -f -- <"$manifest"
    left=$(find "$prefix" ! -type d)
    [ -z "$left" ] || fail "removing the files $manifest lists leaves: $left"
    "$cmake" --install "$build" --prefix "$prefix" >/dev/null 2>&1 || fail "cmake --install once more"
fi

# Each name runs its own program: its file, no output, status 0.
for program in "$@"; do
    check_run "$prefix/bin/$program" "$program" "$prefix.run/$program" "$samples" "$program"
done
[ "$failed" -eq 0 ] && echo "installed and checked: $prefix"
exit "$failed"
