#!/bin/sh
# The package of one build folder is the same byte for byte whatever the
# umask of the one who makes it and the file system CPack stages it on:
# cpack at umask 022 and 077, its staging folder on the build folder's own
# file system and on a tmpfs, four packages, one sha256.
# usage: same_package.sh CPACK BUILD_DIR SCRATCH
# Exits 77 (skipped) without a tmpfs of another type than the scratch
# folder's, or when the Debian tools are not installed (fails under CI).
cpack=$1 build=$2 scratch=$3
. "$(dirname "$0")/checks.sh"
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev

rm -rf "$scratch"
mkdir -p "$scratch"
here_type=$(stat -f -c %T "$scratch")
shm_type=$(stat -f -c %T /dev/shm 2>/dev/null)
if [ "$shm_type" != tmpfs ] || [ "$here_type" = tmpfs ] || [ ! -w /dev/shm ]; then
    echo "SKIPPED: no writable tmpfs at /dev/shm apart from the build's file system ($here_type)"
    exit 77
fi
tmp=$(mktemp -d /dev/shm/gen4-package.XXXXXX) || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 1' HUP INT TERM

# make UMASK OUT: cpack -G DEB in the build folder at that umask.
make() {
    if ! log=$(umask "$1" && cd "$build" && "$cpack" -G DEB -B "$2" 2>&1); then
        printf '%s\n' "$log"
        echo "FAILED: cpack -G DEB -B $2 at umask $1"
        exit 1
    fi
}
make 022 "$scratch/022"
make 077 "$scratch/077"
make 022 "$tmp/022"
make 077 "$tmp/077"
for out in "$scratch/022" "$scratch/077" "$tmp/022" "$tmp/077"; do
    set -- "$out"/*.deb
    [ -f "$1" ] || { echo "FAILED: no package in $out"; exit 1; }
    sum=$(sha256sum "$1" | cut -d ' ' -f 1)
    where=$here_type
    case $out in "$tmp"/*) where=tmpfs ;; esac
    echo "$sum  umask ${out##*/}, $where"
    if [ -z "${first:-}" ]; then
        first=$1
    elif ! cmp -s "$first" "$1"; then
        dpkg-deb -I "$first" >"$scratch/first.info"
        dpkg-deb -I "$1" >"$scratch/this.info"
        diff "$scratch/first.info" "$scratch/this.info"
        dpkg-deb -c "$first" >"$scratch/first.list"
        dpkg-deb -c "$1" >"$scratch/this.list"
        diff "$scratch/first.list" "$scratch/this.list"
        fail "the package made at umask ${out##*/} on $where differs from the first"
    fi
done
[ "$failed" -eq 0 ] && echo "the same package at both umasks on $here_type and tmpfs"
exit "$failed"
