#!/bin/sh
# copy_tree, which the tests that build the tree once more use, on a small
# repository: it copies the files git tracks as the working tree has them,
# and no untracked file, no build folder (named as debhelper names its
# own, obj-<triplet>) and no file deleted from the working tree; in a tree
# that is no repository, every folder holding a CMakeCache.txt is left out.
# usage: tree_copy.sh SCRATCH
scratch=$1
. "$(dirname "$0")/checks.sh"
need git git
rm -rf "$scratch"
repo=$scratch/repo
mkdir -p "$repo/sub"
echo one >"$repo/tracked.txt"
echo two >"$repo/sub/tracked.txt"
echo three >"$repo/deleted.txt"
git -C "$repo" init -q &&
    git -C "$repo" add . &&
    git -C "$repo" -c user.name=test -c user.email=test@example.org commit -qm fixture ||
    { echo "FAILED: the fixture repository"; exit 1; }
echo changed >>"$repo/tracked.txt"
rm "$repo/deleted.txt"
mkdir -p "$repo/obj-x86_64-linux-gnu/deep" "$repo/.vscode"
echo 'CMAKE_HOME_DIRECTORY:INTERNAL=x' >"$repo/obj-x86_64-linux-gnu/CMakeCache.txt"
echo built >"$repo/obj-x86_64-linux-gnu/deep/file"
echo '{}' >"$repo/.vscode/settings.json"
echo backup >"$repo/tracked.txt~"

# listing DIR: every file below DIR with its content.
listing() { (cd "$1" && find . -type f | LC_ALL=C sort | while read -r f; do echo "$f: $(cat "$f")"; done); }
expected="./sub/tracked.txt: two
./tracked.txt: one
changed"
copy_tree "$repo" "$scratch/copy" 2>"$scratch/copy.err"
[ "$(listing "$scratch/copy")" = "$expected" ] ||
    fail "the copy of a repository is not its tracked files: $(listing "$scratch/copy")"

# The same tree without its repository: everything but the build folder.
plain=$scratch/plain
mkdir -p "$plain"
(cd "$repo" && tar --exclude=./.git -cf - .) | (cd "$plain" && tar -xf -)
copy_tree "$plain" "$scratch/plain-copy"
[ ! -e "$scratch/plain-copy/obj-x86_64-linux-gnu" ] || fail "the copy of a tree that is no repository takes its build folder"
[ -f "$scratch/plain-copy/sub/tracked.txt" ] && [ -f "$scratch/plain-copy/.vscode/settings.json" ] ||
    fail "the copy of a tree that is no repository lacks its files"
[ "$failed" -eq 0 ] && echo "copy_tree takes what git tracks, and never a build folder"
exit "$failed"
