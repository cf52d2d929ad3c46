#!/bin/sh
# Makes the source package of a build folder with CPack and checks it: one
# archive, gen4-VERSION.tar.xz, every entry under gen4-VERSION/, the tree's
# files there and no repository, build folder or generated file; no warning.
# usage: source_package.sh CPACK BUILD_DIR SOURCE_DIR SCRATCH VERSION
cpack=$1 build=$2 src=$3 scratch=$4 version=$5
. "$(dirname "$0")/checks.sh"
need xz xz-utils
rm -rf "$scratch"
mkdir -p "$scratch"
if ! (cd "$build" && "$cpack" --config CPackSourceConfig.cmake -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAILED: cpack --config CPackSourceConfig.cmake in $build"
    exit 1
fi
grep -i warning "$scratch/cpack.log" && fail "cpack warns"
top=gen4-$version
made=$(cd "$scratch/out" && ls -p | grep -v /)
[ "$made" = "$top.tar.xz" ] || { echo "FAILED: cpack made '$made', not $top.tar.xz alone"; exit 1; }
entries=$(tar -tJf "$scratch/out/$top.tar.xz") || { echo "FAILED: $top.tar.xz is no xz tar archive"; exit 1; }
outside=$(printf '%s\n' "$entries" | grep -v "^$top/")
[ -z "$outside" ] || fail "entries outside $top/: $(printf '%s\n' "$outside" | head -n 5)"
for file in CMakeLists.txt CMakePresets.json LICENSE README.md packaging/changelog man/gen4.1 tests/samples/4_6.tst; do
    printf '%s\n' "$entries" | grep -qx "$top/$file" || fail "$top.tar.xz holds no $top/$file"
done
stray=$(printf '%s\n' "$entries" | grep -E "^$top/(\.git(/|$)|build[^/]*/|[^/]*\.tst$)")
[ -z "$stray" ] || fail "$top.tar.xz holds what is no source: $(printf '%s\n' "$stray" | head -n 5)"
# The tree's files, all of them: those git knows, when it is a repository.
if command -v git >/dev/null 2>&1 && [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    for file in $(git -C "$src" ls-files); do
        [ -e "$src/$file" ] || continue
        printf '%s\n' "$entries" | grep -qxF "$top/$file" || fail "$top.tar.xz lacks $file"
    done
fi
[ "$failed" -eq 0 ] && echo "one source archive, the tree under $top/: $scratch/out/$top.tar.xz"
exit "$failed"
