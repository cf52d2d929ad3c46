#!/bin/sh
# The package as Debian builds it: a copy of the tree with packaging/debian/
# as its debian/, built by `dpkg-buildpackage -us -uc -b` as an ordinary
# user (nobody when the test runs as root) in a bare environment, as a
# build daemon does: debhelper's plain configure in obj-<triplet>, the
# distribution's flags, no setting of ours. The project's tests run under
# dh_auto_test and pass, and none skips; each compile takes CPPFLAGS once;
# the package is of the project's version and holds the copyright file the
# configure makes, its programs pass hardening-check and write their
# samples, and lintian shows nothing but the tags of a package never
# uploaded; on the source package (-S) it shows nothing. Built once more
# under nocheck, the packages are the same bytes, and no test was built.
# DEB_BUILD_OPTIONS, when set, is handed on (noopt, parallel=N).
# usage: dh_build.sh SOURCE_DIR SCRATCH SAMPLES_DIR VERSION
# Exits 77 (skipped) when debhelper or dpkg-dev is not installed, or fails under CI.
src=$1 scratch=$2 samples=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
need dpkg-buildpackage dpkg-dev
need dpkg-architecture dpkg-dev
need dh debhelper
need lintian lintian
need hardening-check devscripts
# The tags of a first upload, which only an archive's own bug closes (and,
# below, of an unoptimised build).
expected_tags="initial-upload-closes-no-bugs"
limit=${GEN4_DH_BUILD_LIMIT:-2400}
user=$(ordinary_user)
rm -rf "$scratch"
mkdir -p "$scratch" || exit 1
# The build runs in a folder of the user's own (the same as SCRATCH when
# the test does not run as root); the package, its .changes, the log and
# the tree with its debian/ are left in SCRATCH (.ci/run's autopkgtest
# takes them from there).
user_folder "$scratch"
work=$user_dir
if ! as_user unshare -rm true 2>/dev/null; then
    lacks "$user cannot make a user namespace here (kernel.unprivileged_userns_clone): the dh build's mount tests would skip"
fi

tree=$work/gen4
copy_tree "$src" "$tree"
cp -RL "$src/packaging/debian" "$tree/debian" || { echo "FAILED: copying packaging/debian"; exit 1; }
[ "$(id -u)" -eq 0 ] && chown -R "$user:" "$work"
# The source package first, from the tree as it is: lintian finds nothing
# on it (the Build-Depends of the source among what it checks).
(cd "$tree" && as_user env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 \
    timeout -k 30 600 dpkg-buildpackage -us -uc -S) >"$work/source.log" 2>&1 ||
    { tail -n 40 "$work/source.log"; echo "FAILED: dpkg-buildpackage -S"; exit 1; }
report=$(as_user lintian --display-info "$work"/gen4_*.dsc 2>&1)
if printf '%s\n' "$report" | grep -qE '^[EWIPXOCN]: '; then
    printf '%s\n' "$report"
    fail "lintian finds something on the source package"
fi
mkdir "$work/source" && mv "$work"/gen4_*.dsc "$work"/gen4_*.tar.* "$work"/gen4_*_source.* "$work/source/"

log=$work/build.log
(cd "$tree" && as_user env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 \
    ${DEB_BUILD_OPTIONS:+DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS"} \
    timeout -k 30 "$limit" dpkg-buildpackage -us -uc -b) >"$log" 2>&1
status=$?
if [ "$work" != "$scratch" ]; then
    cp -p "$log" "$work"/gen4*_* "$scratch/" 2>/dev/null
    (cd "$work" && tar --exclude='./gen4/obj-*' -cf - ./gen4) | (cd "$scratch" && tar -xf -)
fi
if [ "$status" -ne 0 ]; then
    tail -n 150 "$log"
    [ "$status" -eq 124 ] && echo "FAILED: dpkg-buildpackage did not end within $limit s"
    echo "FAILED: dpkg-buildpackage -us -uc -b as $user exited with $status (log: $scratch/build.log)"
    exit 1
fi
build=$tree/obj-$(dpkg-architecture -qDEB_HOST_MULTIARCH)
[ -f "$build/CMakeCache.txt" ] || fail "no build in $build"

# The tests ran under dh_auto_test, all passed and none skipped.
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log")
case $summary in
    "100% tests passed, 0 tests failed out of "*) echo "dh_auto_test: $summary" ;;
    *) fail "dh_auto_test ran no tests, or not all passed: ${summary:-no summary}" ;;
esac
if grep -q 'The following tests did not run' "$log"; then
    sed -n '/The following tests did not run/,/^$/p' "$log"
    fail "tests skipped under dh_auto_test"
fi
for setting in GEN4_LINT GEN4_WERROR GEN4_DH_BUILD_TEST; do
    grep -q "^$setting:BOOL=OFF$" "$build/CMakeCache.txt" || fail "$setting is not off in a plain configure"
done
# CPPFLAGS once a compile, though debhelper adds them to CXXFLAGS too.
commands=$(grep '"command":' "$build/compile_commands.json")
twice=$(printf '%s\n' "$commands" | grep -c -- '-Wdate-time .*-Wdate-time')
[ "$twice" -eq 0 ] || fail "$twice compiles take CPPFLAGS (-Wdate-time) twice"

set -- "$work"/gen4_*.deb
deb=$1
[ -f "$deb" ] || { echo "FAILED: no package in $work"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is of version $(dpkg-deb -f "$deb" Version), not $version"
root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"
cmp "$root/usr/share/doc/gen4/copyright" "$build/packaging/copyright" ||
    fail "packaging/debian/copyright is not the one the configure makes from LICENSE"
# An unoptimised build can have no checked functions. Control-flow marks
# are not asked for: the C library's start files have none (Debian 12's
# own programs lack them too).
nofortify=
case " ${DEB_BUILD_OPTIONS:-} " in
    *" noopt "*)
        nofortify=--nofortify
        expected_tags="$expected_tags
hardening-no-fortify-functions"
        ;;
esac
for program in "$root"/usr/bin/*; do
    hardening-check --nocfprotection $nofortify "$program" || fail "hardening-check ${program##*/}"
done
sh "$here/installed_programs.sh" "$root/usr/bin" "$samples" || fail "the programs of the dh package"

report=$(as_user lintian --display-info "$work"/gen4_*.changes 2>&1)
tags=$(printf '%s\n' "$report" | grep -E '^[EWIPXOCN]: ' | awk '{ print $3 }' | sort -u)
odd=$(printf '%s\n' "$tags" | grep -vxF "$expected_tags" | sed '/^$/d')
if [ -n "$odd" ]; then
    printf '%s\n' "$report"
    fail "lintian shows more than a first upload's tags: $odd"
fi
# Under nocheck no test is built, and the packages are the same bytes.
mkdir "$work/checked" && mv "$work"/*.deb "$work/checked/"
(cd "$tree" && as_user env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 \
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    timeout -k 30 "$limit" dpkg-buildpackage -us -uc -b -Pnocheck) >"$work/nocheck.log" 2>&1 ||
    { tail -n 60 "$work/nocheck.log"; echo "FAILED: dpkg-buildpackage -b -Pnocheck"; exit 1; }
[ -e "$build/tests" ] && fail "the nocheck build made $build/tests"
for made in "$work"/checked/*.deb; do
    cmp "$made" "$work/${made##*/}" || fail "${made##*/} differs under nocheck"
done

[ "$failed" -eq 0 ] && echo "dpkg-buildpackage as $user, DEB_BUILD_OPTIONS '${DEB_BUILD_OPTIONS:-}': $scratch/${deb##*/}"
exit "$failed"
