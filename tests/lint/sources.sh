# The tree's C and C++ sources, one a line, relative to SOURCE_DIR: what
# git tracks there when SOURCE_DIR is a clone's top, or, in a tree that is
# none (a source tarball, or a copy inside another clone's folder), every
# such file in the folders that hold them. Sourced by the lint scripts:
# sources SOURCE_DIR [FOLDER...].
sources() {
    dir=$1
    shift
    [ "$#" -gt 0 ] || set -- base bench generator platform programs runtime tests
    top=$(git -C "$dir" rev-parse --show-toplevel 2>/dev/null)
    if [ -n "$top" ] && [ "$top" = "$(cd "$dir" && pwd -P)" ]; then
        git -C "$dir" ls-files -- "$@" | grep -E '\.(c|cpp|h)$'
    else
        (cd "$dir" && find "$@" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort)
    fi
}
