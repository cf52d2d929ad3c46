#!/bin/sh
# Debian's cross build of the package, as a maintainer makes it: a copy of
# the tree with packaging/debian/ as its debian/, built by
# `dpkg-buildpackage -us -uc -b --host-arch ARCH -Pcross,nocheck` as an
# ordinary user in a bare environment, once `apt-get build-dep -a ARCH
# -P cross,nocheck` has installed what it asks for. The package is for
# ARCH, the build made no test, lintian shows nothing but the tags of a
# package never uploaded, and its programs, run under qemu-user (natively
# where the machine runs ARCH's code), write their samples byte for byte.
# usage: cross_build.sh ARCH SOURCE_DIR SCRATCH
arch=${1:?usage: cross_build.sh ARCH SOURCE_DIR SCRATCH} src=${2:?} scratch=${3:?}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
need dpkg-buildpackage dpkg-dev
need dpkg-architecture dpkg-dev
need dh debhelper
need lintian lintian
expected_tags="initial-upload-closes-no-bugs"
limit=${GEN4_CROSS_BUILD_LIMIT:-1200}
user=$(ordinary_user)
triple=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null) || { echo "FAILED: no Debian architecture $arch"; exit 1; }
cpu=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_CPU 2>/dev/null)

# The emulator of the architecture's code, which names the loader's root
# and the library folder of the programs it runs (a libc6:ARCH installed
# beside it is another version of the C library).
case $cpu in
    x86_64 | i686) run_through= ;;
    aarch64) run_through=qemu-aarch64 ;;
    powerpc64le) run_through=qemu-ppc64le ;;
    arm) run_through=qemu-arm ;;
    *) run_through=qemu-$cpu ;;
esac
if [ -n "$run_through" ]; then
    need "$run_through" qemu-user
    run_through="$run_through -L /usr/$triple -E LD_LIBRARY_PATH=/usr/$triple/lib"
fi

rm -rf "$scratch"
mkdir -p "$scratch" || exit 1
# The build runs in a folder of the user's own (SCRATCH itself when the
# test does not run as root: as root the tree may lie where only root can
# go); its log and package are left in SCRATCH.
user_folder "$scratch"
work=$user_dir
tree=$work/gen4
copy_tree "$src" "$tree"
cp -RL "$src/packaging/debian" "$tree/debian" || { echo "FAILED: copying packaging/debian"; exit 1; }
[ "$(id -u)" -eq 0 ] && chown -R "$user:" "$work"
log=$scratch/build.log
(cd "$tree" && as_user env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 \
    timeout -k 30 "$limit" dpkg-buildpackage -us -uc -b --host-arch "$arch" -Pcross,nocheck) >"$log" 2>&1
status=$?
[ "$work" != "$scratch" ] && cp -p "$work"/gen4*_* "$scratch/" 2>/dev/null
if [ "$status" -ne 0 ]; then
    tail -n 80 "$log"
    echo "FAILED: dpkg-buildpackage -us -uc -b --host-arch $arch -Pcross,nocheck as $user exited with $status (log: $log)"
    exit 1
fi
build=$tree/obj-$triple
grep -q '^BUILD_TESTING:BOOL=OFF$' "$build/CMakeCache.txt" || fail "the cross build configured its tests"
[ -e "$build/tests" ] && fail "the cross build made $build/tests"

set -- "$scratch"/gen4_*_"$arch".deb
deb=$1
[ -f "$deb" ] || { echo "FAILED: no package for $arch in $scratch"; ls "$scratch"; exit 1; }
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is for $(dpkg-deb -f "$deb" Architecture), not $arch"
root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"
GEN4_RUN_THROUGH=$run_through sh "$here/installed_programs.sh" "$root/usr/bin" "$src/tests/samples" ||
    fail "the programs of the $arch package"

report=$(as_user lintian --display-info "$work"/gen4_*_"$arch".changes 2>&1)
tags=$(printf '%s\n' "$report" | grep -E '^[EWIPXOCN]: ' | awk '{ print $3 }' | sort -u)
odd=$(printf '%s\n' "$tags" | grep -vxF "$expected_tags" | sed '/^$/d')
if [ -n "$odd" ]; then
    printf '%s\n' "$report"
    fail "lintian shows more than a first upload's tags: $odd"
fi
[ "$failed" -eq 0 ] && echo "dpkg-buildpackage --host-arch $arch -Pcross,nocheck as $user: $deb"
exit "$failed"
