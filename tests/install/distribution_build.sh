#!/bin/sh
# Builds the tree as a distribution does: a plain configure (no preset,
# build type None) with the flags of dpkg-buildflags in the environment
# and the distribution's own settings (the programs in games, its
# maintainer, a homepage), then `cmake --install --strip` into a staging
# root and `cpack -G DEB`. Every compile takes CXXFLAGS and CPPFLAGS and no
# -Werror, every link LDFLAGS; the installed programs are stripped,
# hardened and need the C library (and its loader) alone, and each writes
# its sample; the package names the maintainer (its changelog too) and the
# homepage.
# Then, configure only: CMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF leaves no
# -flto, and a reconfigure with other flags in the environment takes them.
# usage: distribution_build.sh CMAKE CPACK SOURCE_DIR SCRATCH CXX SAMPLES_DIR PROGRAM...
# Exits 77 (skipped) when the Debian tools are not installed, or fails under CI.
cmake=$1 cpack=$2 src=$3 scratch=$4 cxx=$5 samples=$6
shift 6
here=$(dirname "$0")
. "$here/checks.sh"
need dpkg-buildflags dpkg-dev
need dpkg-shlibdeps dpkg-dev
need dpkg-deb dpkg
need readelf binutils
need nm binutils
maintainer="A. Distribution Maintainer <maintainer@example.org>"
homepage=https://example.org/gen4

rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
root=$scratch/root
eval "$(cd "$scratch" && dpkg-buildflags --export=sh)"
# A symbol the linker defines only when it is given LDFLAGS.
LDFLAGS="$LDFLAGS -Wl,--defsym=gen4_ldflags_seen=0"
export LDFLAGS
if ! log=$("$cmake" -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_INSTALL_BINDIR=games -DGEN4_PACKAGE_MAINTAINER="$maintainer" -DGEN4_PACKAGE_HOMEPAGE="$homepage" 2>&1); then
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
printf '%s\n' "$commands" | grep -q -- ' -flto' || fail "the build optimises across files nowhere (no -flto)"
for program in "$@"; do
    nm "$build/programs/$program" | grep -q ' gen4_ldflags_seen$' || fail "$program was linked without LDFLAGS"
done

if ! log=$(DESTDIR="$root" "$cmake" --install "$build" --prefix /usr --strip 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: cmake --install --strip"
    exit 1
fi
[ -z "$(ls -A "$root/usr/bin" 2>/dev/null)" ] || fail "CMAKE_INSTALL_BINDIR=games installed into usr/bin: $(ls "$root/usr/bin")"
for program in "$@"; do
    binary=$root/usr/games/$program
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
    # Checked functions need an optimised build (not DEB_BUILD_OPTIONS=noopt).
    case " $CXXFLAGS " in
        *" -O0 "*) ;;
        *) nm -D "$binary" | grep -q ' U __[a-z_]*_chk@' || fail "$program calls no checked (fortified) function" ;;
    esac
    sections=$(readelf -SW "$binary")
    case $sections in *" .symtab "*) fail "$program is not stripped" ;; esac
    case $sections in *" .comment "*) fail "$program keeps its .comment section" ;; esac
done
sh "$here/installed_programs.sh" "$root/usr/games" "$samples" || fail "the programs built with the distribution's flags"

# The package of this build: the programs in games, the maintainer's name
# in the Maintainer field and at the changelog's latest entry, the homepage.
if ! log=$(cd "$build" && "$cpack" -G DEB -B "$scratch/package" 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: cpack -G DEB in $build"
    exit 1
fi
set -- "$scratch/package"/*.deb
deb=$1
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"
# The listing read whole: grep -q would leave dpkg-deb writing into a closed pipe.
contents=$(dpkg-deb -c "$deb")
printf '%s\n' "$contents" | grep -q ' \./usr/games/gen4_' || fail "the package holds no program in /usr/games"
printf '%s\n' "$contents" | grep -q ' \./usr/bin/' && fail "the package still holds /usr/bin"
dpkg-deb -x "$deb" "$scratch/unpacked"
signature=$(gzip -dc "$scratch/unpacked/usr/share/doc/gen4/changelog.gz" | grep -m 1 '^ -- ')
case $signature in
    " -- $maintainer  "?*) ;;
    *) fail "the changelog's latest entry is not signed by $maintainer: $signature" ;;
esac

# Configure only. CMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF: no -flto anywhere.
flags=$scratch/flags
configure() {
    if ! log=$("$cmake" -S "$src" -B "$flags" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER="$cxx" "$@" 2>&1); then
        printf '%s\n' "$log"
        echo "FAILED: configure $src in $flags"
        exit 1
    fi
}
# compiles_with FLAG: FLAG is in every compile command.
compiles_with() {
    commands=$(grep '"command":' "$flags/compile_commands.json")
    [ "$(printf '%s\n' "$commands" | grep -cF -- " $1 ")" -eq "$(printf '%s\n' "$commands" | wc -l)" ]
}
CXXFLAGS="-O2 -DGEN4_FIRST_CXXFLAGS" CPPFLAGS="" LDFLAGS="" configure -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF
grep -q -- '-flto' "$flags/compile_commands.json" "$flags/build.ninja" &&
    fail "CMAKE_INTERPROCEDURAL_OPTIMIZATION=OFF still builds with -flto"
compiles_with -DGEN4_FIRST_CXXFLAGS || fail "the first configure did not take CXXFLAGS"
# A reconfigure with other flags takes them, and one without any keeps them.
CXXFLAGS="-O2 -DGEN4_SECOND_CXXFLAGS" CPPFLAGS="-DGEN4_SECOND_CPPFLAGS" \
    LDFLAGS="-Wl,--defsym=gen4_second_ldflags=0" configure
for run in "with other flags" "without flags"; do
    compiles_with -DGEN4_SECOND_CXXFLAGS || fail "a reconfigure $run: CXXFLAGS are not the second ones"
    compiles_with -DGEN4_SECOND_CPPFLAGS || fail "a reconfigure $run: CPPFLAGS are not the second ones"
    grep -q -- '-DGEN4_FIRST_CXXFLAGS' "$flags/compile_commands.json" && fail "a reconfigure $run keeps the first CXXFLAGS"
    grep -q -- 'gen4_second_ldflags' "$flags/build.ninja" || fail "a reconfigure $run: the links lack the second LDFLAGS"
    [ "$run" = "without flags" ] && break
    (unset CXXFLAGS CPPFLAGS LDFLAGS && configure) || exit 1
done
# Flags set on the command line win over the environment's.
CXXFLAGS="-O2 -DGEN4_THIRD_CXXFLAGS" configure -DCMAKE_CXX_FLAGS="-O2 -DGEN4_GIVEN_CXXFLAGS"
compiles_with -DGEN4_GIVEN_CXXFLAGS || fail "-DCMAKE_CXX_FLAGS given with other CXXFLAGS does not win"
[ "$failed" -eq 0 ] && echo "built with the distribution's flags and settings, installed stripped and packaged: $root, $deb"
exit "$failed"
