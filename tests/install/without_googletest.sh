#!/bin/sh
# A plain configure on a machine without GoogleTest: BUILD_TESTING left
# unset, it turns the tests off, says which Debian packages they need, and
# the build makes the programs alone. GoogleTest is made unfindable
# (CMAKE_DISABLE_FIND_PACKAGE_GTest), which find_package takes as missing.
# usage: without_googletest.sh CMAKE SOURCE_DIR SCRATCH CXX PROGRAM...
CMAKE=$1 src=$2 scratch=$3 cxx=$4
shift 4
. "$(dirname "$0")/checks.sh"
rm -rf "$scratch"
bin=$scratch/build
werror=OFF
[ "${GEN4_WERROR:-0}" = 1 ] && werror=ON
if ! out=$("$CMAKE" -S "$src" -B "$bin" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DGEN4_WERROR=$werror \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1); then
    printf '%s\n' "$out" | tail -n 30
    echo "FAILED: a plain configure without GoogleTest"
    exit 1
fi
printf '%s\n' "$out" | grep -q 'GoogleTest not found (Debian packages libgtest-dev libgmock-dev)' ||
    fail "the configure does not say that the tests need libgtest-dev and libgmock-dev"
grep -qx 'BUILD_TESTING:BOOL=OFF' "$bin/CMakeCache.txt" || fail "BUILD_TESTING is not off: $(grep '^BUILD_TESTING:' "$bin/CMakeCache.txt")"
[ ! -e "$bin/tests" ] || fail "the build has a tests folder"
build_copy "$bin"
for program in "$@"; do
    [ -x "$bin/programs/$program" ] || fail "the build made no $program"
    [ ! -e "$bin/programs/${program}_sanitized" ] || fail "the build made ${program}_sanitized, which only the tests use"
done
[ "$failed" -eq 0 ] && echo "without GoogleTest, the tests are off and the build makes $*"
exit "$failed"
