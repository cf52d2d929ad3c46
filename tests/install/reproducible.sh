#!/bin/sh
# Two copies of the source tree, in folders of different names and depths,
# each configured, built as a release with debug information (-g, which
# records folders unless the build maps them) and packaged with `cpack -G
# DEB`, the second a few seconds after the first, at umask 077 and as an
# ordinary user (nobody when the test runs as root): the two packages are
# the same byte for byte. The copies are no repository, so the time in
# them is the date of the changelog's latest entry; a SOURCE_DATE_EPOCH
# given is used instead, one earlier than the build and one later (which
# dpkg-deb cannot reach by lowering the staged files' times), and the
# package is made again with each, as the ordinary user: in the archive
# itself every entry, every link among them, has that time and is owned by
# root.
# usage: reproducible.sh CMAKE CPACK SOURCE_DIR SCRATCH CXX VERSION
# Exits 77 (skipped) when the Debian tools are not installed, or fails under CI.
CMAKE=$1 cpack=$2 src=$3 scratch=$4 cxx=$5 version=$6
here=$(dirname "$0")
. "$here/checks.sh"
need dpkg dpkg
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
unset SOURCE_DATE_EPOCH
CXXFLAGS="${CXXFLAGS:+$CXXFLAGS }-g"
export CXXFLAGS CMAKE
arch=$(dpkg --print-architecture)
deb=gen4_${version}_$arch.deb
user=$(ordinary_user)

rm -rf "$scratch"
# check_members DEB WHEN: every entry of the package's two archives, its
# files' and its control files', has the time WHEN (UTC, as tar shows it)
# and is root's.
check_members() {
    listing=$( (dpkg-deb --fsys-tarfile "$1" && dpkg-deb --ctrl-tarfile "$1") |
        TZ=UTC tar -tv --full-time --numeric-owner --ignore-zeros) || { fail "cannot list $1"; return; }
    printf '%s\n' "$listing" | grep -q '^l' || fail "$1 holds no link, whose own time the test must see"
    odd=$(printf '%s\n' "$listing" | awk -v when="$2" '$2 != "0/0" || $4 " " $5 != when')
    [ -z "$odd" ] || fail "entries of $1 not root's or not at $2 UTC: $(printf '%s\n' "$odd" | head -n 5)"
}

mkdir -p "$scratch" || exit 1
# The second copy lies in a folder of the user's own, with the shell
# functions it needs: the source tree may be closed to that user.
user_folder "$scratch/elsewhere"
copy_tree "$src" "$scratch/one/gen4"
package_copy "$scratch/one/gen4" "$scratch/one/build" "$cxx" "$cpack"
sleep 2
second=$user_dir/second-copy
(umask 077 && copy_tree "$src" "$second/of-gen4") || exit 1
cp "$here/checks.sh" "$user_dir/checks.sh" || exit 1
[ "$(id -u)" -eq 0 ] && chown -R "$user:" "$user_dir"
as_user sh -c 'umask 077 && . "$1" && CMAKE=$2 && shift 2 && package_copy "$@"' \
    sh "$user_dir/checks.sh" "$CMAKE" "$second/of-gen4" "$second/build-release" "$cxx" "$cpack" || exit 1
first=$scratch/one/build/out/$deb
made=$second/build-release/out/$deb
when=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog" | head -n 1)" '+%Y-%m-%d %H:%M:%S')
check_members "$first" "$when"
check_members "$made" "$when"
if ! cmp "$first" "$made"; then
    dpkg-deb -c "$first" >"$scratch/first.list"
    dpkg-deb -c "$made" >"$scratch/second.list"
    diff "$scratch/first.list" "$scratch/second.list"
    fail "the two builds made different packages"
fi

# A time the environment gives is the time of every entry, whether it is
# before the build or after it.
for epoch in 1234567890 $(($(date +%s) + 86400)); do
    out=$second/given-$epoch
    if ! log=$(as_user sh -c 'cd "$1" && SOURCE_DATE_EPOCH=$2 "$3" -G DEB -B "$4"' \
        sh "$second/build-release" "$epoch" "$cpack" "$out" 2>&1); then
        printf '%s\n' "$log"
        fail "cpack -G DEB with SOURCE_DATE_EPOCH=$epoch as $user"
        continue
    fi
    check_members "$out/$deb" "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')"
done
[ "$failed" -eq 0 ] && echo "the same package twice, with -g, the second as $user: $(sha256sum "$first")"
exit "$failed"
