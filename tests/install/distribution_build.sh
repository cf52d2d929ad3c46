#!/bin/sh
# Builds the tree as a distribution does: a plain configure (no preset,
# build type None) with the flags of dpkg-buildflags in the environment,
# then `cmake --install --strip` into a staging root. Every compile takes
# CXXFLAGS and CPPFLAGS and no -Werror, every link LDFLAGS; the installed
# programs are stripped, hardened and need the C library (and its loader)
# alone, and each writes its sample.
# usage: distribution_build.sh CMAKE SOURCE_DIR SCRATCH CXX SAMPLES_DIR PROGRAM...
# Exits 77 (skipped) when the Debian tools are not installed, or fails under CI.
cmake=$1 src=$2 scratch=$3 cxx=$4 samples=$5
shift 5
. "$(dirname "$0")/checks.sh"
need dpkg-buildflags dpkg-dev
need readelf binutils
need nm binutils

rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
root=$scratch/root
eval "$(cd "$scratch" && dpkg-buildflags --export=sh)"
# A symbol the linker defines only when it is given LDFLAGS.
LDFLAGS="$LDFLAGS -Wl,--defsym=gen4_ldflags_seen=0"
export LDFLAGS
if ! log=$("$cmake" -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$cxx" 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: a plain configure of $src"
    exit 1
fi
if ! log=$("$cmake" --build "$build" -j 2 2>&1); then
    printf '%s\n' "$log" | tail -n 60
    echo "FAILED: the build with the distribution's flags"
    exit 1
fi

commands=$(grep '"command":' "$build/compile_commands.json")
count=$(printf '%s\n' "$commands" | wc -l)
[ "$count" -gt 0 ] || fail "no compile commands in $build/compile_commands.json"
for flag in $CXXFLAGS $CPPFLAGS; do
    with=$(printf '%s\n' "$commands" | grep -cF -- " $flag ")
    [ "$with" -eq "$count" ] || fail "$flag is in $with of the $count compiles"
done
printf '%s\n' "$commands" | grep -q -- ' -Werror ' && fail "a plain configure compiles with -Werror"
for program in "$@"; do
    nm "$build/programs/$program" | grep -q ' gen4_ldflags_seen$' || fail "$program was linked without LDFLAGS"
done

if ! log=$(DESTDIR="$root" "$cmake" --install "$build" --prefix /usr --strip 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: cmake --install --strip"
    exit 1
fi
for program in "$@"; do
    binary=$root/usr/bin/$program
    # The C library, and on some architectures its dynamic loader too (with
    # -fstack-protector-strong arm64, armhf, riscv64 and mips64el take the
    # stack guard from it): never the C++ run-time library.
    loader=$(readelf -lW "$binary" | sed -n 's|.*Requesting program interpreter: .*/\([^]/]*\)\]|\1|p')
    needed=$(readelf -dW "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    case " $needed" in *" libc.so.6 "*) ;; *) fail "$program does not need the C library: $needed" ;; esac
    for library in $needed; do
        [ "$library" = libc.so.6 ] || [ "$library" = "$loader" ] ||
            fail "$program needs $library, beyond the C library ($needed; its loader: ${loader:-none})"
    done
    readelf -dW "$binary" | grep -q 'BIND_NOW' || fail "$program is not linked with -z now"
    readelf -lW "$binary" | grep -q 'GNU_RELRO' || fail "$program is not linked with -z relro"
    nm -D "$binary" | grep -q ' U __[a-z_]*_chk@' || fail "$program calls no checked (fortified) function"
    sections=$(readelf -SW "$binary")
    case $sections in *" .symtab "*) fail "$program is not stripped" ;; esac
    case $sections in *" .comment "*) fail "$program keeps its .comment section" ;; esac
    check_run "$binary" "$program" "$scratch/run/$program" "$samples" "$program built with the distribution's flags"
done
[ "$failed" -eq 0 ] && echo "built with the distribution's flags and installed stripped: $root"
exit "$failed"
