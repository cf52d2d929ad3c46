#!/bin/sh
# Two copies of the source tree, in folders of different names and depths,
# each configured, built as a release and packaged with `cpack -G DEB`, the
# second a few seconds after the first and every step of it, the copy too,
# at umask 077: the two packages are the same byte for byte. The copies
# are no repository, so the time in them is the date of the changelog's
# latest entry; a SOURCE_DATE_EPOCH given is used instead.
# usage: reproducible.sh CMAKE CPACK SOURCE_DIR SCRATCH CXX VERSION
# Exits 77 (skipped) when the Debian tools are not installed, or fails under CI.
CMAKE=$1 cpack=$2 src=$3 scratch=$4 cxx=$5 version=$6
. "$(dirname "$0")/checks.sh"
need dpkg dpkg
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
unset SOURCE_DATE_EPOCH
arch=$(dpkg --print-architecture)
deb=gen4_${version}_$arch.deb

rm -rf "$scratch"
# package TREE BUILD: copies, configures, builds and packages into BUILD/out.
package() {
    copy_tree "$src" "$1"
    configure_copy "$1" "$2" "$cxx" -DCMAKE_BUILD_TYPE=Release -DGEN4_BUILD_TESTS=OFF
    build_copy "$2"
    if ! log=$(cd "$2" && "$cpack" -G DEB -B "$2/out" 2>&1); then
        printf '%s\n' "$log"
        echo "FAILED: cpack -G DEB in $2"
        exit 1
    fi
}
# entry_times DEB: the time of every entry, one line each, in UTC.
entry_times() {
    dpkg-deb --fsys-tarfile "$1" | TZ=UTC tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u
}

package "$scratch/one/gen4" "$scratch/one/build"
sleep 2
(umask 077 && package "$scratch/elsewhere/second-copy/of-gen4" "$scratch/elsewhere/second-copy/build-release") || exit 1
first=$scratch/one/build/out/$deb
second=$scratch/elsewhere/second-copy/build-release/out/$deb
if ! cmp "$first" "$second"; then
    dpkg-deb -c "$first" >"$scratch/first.list"
    dpkg-deb -c "$second" >"$scratch/second.list"
    diff "$scratch/first.list" "$scratch/second.list"
    fail "the two builds made different packages"
fi
when=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog" | head -n 1)" '+%Y-%m-%d %H:%M:%S')
[ "$(entry_times "$first")" = "$when" ] || fail "the times in the package are not the changelog's, $when: $(entry_times "$first")"

# A time the environment gives is the time of every file.
if ! log=$(cd "$scratch/one/build" && SOURCE_DATE_EPOCH=1234567890 "$cpack" -G DEB -B "$scratch/given" 2>&1); then
    printf '%s\n' "$log"
    fail "cpack -G DEB with SOURCE_DATE_EPOCH"
fi
[ "$(entry_times "$scratch/given/$deb")" = "2009-02-13 23:31:30" ] ||
    fail "the times in the package are not SOURCE_DATE_EPOCH's: $(entry_times "$scratch/given/$deb")"
[ "$failed" -eq 0 ] && echo "the same package twice: $(sha256sum "$first")"
exit "$failed"
