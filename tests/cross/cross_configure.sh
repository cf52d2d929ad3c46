#!/bin/sh
# What a configure decides for another machine, each from a fresh folder,
# without building anything:
# - Debian's cross configure (CMAKE_SYSTEM_NAME and the compiler, no
#   emulator) builds the programs alone and registers no test;
# - asked for its tests, it builds them and runs nothing of the target
#   here: no step of the build lists a GoogleTest program;
# - where the sanitizer probe's program cannot run (an emulator that fails
#   every run), the tests come without the sanitizers, saying why, and
#   asked for them the configure fails, saying why;
# - on this machine the probe's program runs, and the sanitized tests are
#   built.
# usage: cross_configure.sh CMAKE CTEST SOURCE_DIR SCRATCH
cmake=$1 ctest=$2 src=$3 scratch=$4
. "$(dirname "$0")/../install/checks.sh"
need aarch64-linux-gnu-g++ g++-aarch64-linux-gnu
[ -f /usr/src/googletest/CMakeLists.txt ] || need /usr/src/googletest/CMakeLists.txt googletest
rm -rf "$scratch"
mkdir -p "$scratch"
debian_cross="-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++"

# configure NAME [OPTION...]: the tree configured in SCRATCH/NAME; its
# output in SCRATCH/NAME.log, its exit status in $status.
configure() {
    name=$1
    shift
    "$cmake" -S "$src" -B "$scratch/$name" -G Ninja "$@" >"$scratch/$name.log" 2>&1
    status=$?
}
# cached NAME ENTRY: the entry's value in NAME's cache.
cached() { sed -n "s/^$2:[A-Z]*=//p" "$scratch/$1/CMakeCache.txt"; }
said() { grep -qF "$2" "$scratch/$1.log" || fail "$1: the configure did not say \"$2\""; }

# shellcheck disable=SC2086
configure programs-alone $debian_cross
[ "$status" -eq 0 ] || fail "programs-alone: the configure failed ($scratch/programs-alone.log)"
[ "$(cached programs-alone BUILD_TESTING)" = OFF ] || fail "programs-alone: BUILD_TESTING is not OFF"
said programs-alone "A cross build without CMAKE_CROSSCOMPILING_EMULATOR: the tests are not built"
listed=$(cd "$scratch/programs-alone" && "$ctest" -N 2>&1 | sed -n 's/^Total Tests: //p')
[ "${listed:-0}" -eq 0 ] || fail "programs-alone: $listed tests registered"

# shellcheck disable=SC2086
configure tests-built $debian_cross -DBUILD_TESTING=ON
[ "$status" -eq 0 ] || fail "tests-built: the configure failed ($scratch/tests-built.log)"
said tests-built "the tests are built to run on the target"
[ -f "$scratch/tests-built/tests/unit/CTestTestfile.cmake" ] || fail "tests-built: the unit tests are not built"
grep -l GoogleTestAddTests "$scratch/tests-built/build.ninja" >/dev/null &&
    fail "tests-built: a step of the build runs a GoogleTest program to list its tests"
[ "$(cached tests-built GEN4_SANITIZERS)" = OFF ] || fail "tests-built: the sanitized tests are built"

# shellcheck disable=SC2086
configure run-fails $debian_cross -DCMAKE_CROSSCOMPILING_EMULATOR=/bin/false
[ "$status" -eq 0 ] || fail "run-fails: the configure failed ($scratch/run-fails.log)"
[ "$(cached run-fails BUILD_TESTING)" = ON ] || fail "run-fails: with an emulator, the tests are not built"
[ "$(cached run-fails GEN4_SANITIZERS)" = OFF ] || fail "run-fails: the sanitized tests are built"
said run-fails "The tests are built without the sanitizers: a program built with -fsanitize=address,undefined"
said run-fails "does not run"

# shellcheck disable=SC2086
configure asked $debian_cross -DCMAKE_CROSSCOMPILING_EMULATOR=/bin/false -DGEN4_SANITIZERS=ON
[ "$status" -ne 0 ] || fail "asked: GEN4_SANITIZERS=ON where the probe fails, and the configure passed"
said asked "GEN4_SANITIZERS is ON, but a program built with"

configure native -DBUILD_TESTING=ON
[ "$status" -eq 0 ] || fail "native: the configure failed ($scratch/native.log)"
[ "$(cached native GEN4_SANITIZERS)" = ON ] || fail "native: the probe found no sanitizers here ($(cached native GEN4_SANITIZER_PROBE_WHY))"

[ "$failed" -eq 0 ] && rm -rf "$scratch"
exit "$failed"
