# The tree's C and C++ sources, one a line, relative to SOURCE_DIR: what
# git tracks there, or, in a tree that is no clone (a source tarball),
# every such file in the folders that hold them. Sourced by the lint
# scripts: sources SOURCE_DIR [FOLDER...].
sources() {
    dir=$1
    shift
    [ "$#" -gt 0 ] || set -- bench generator platform programs runtime tests
    if git -C "$dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$dir" ls-files -- "$@" | grep -E '\.(c|cpp|h)$'
    else
        (cd "$dir" && find "$@" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort)
    fi
}
