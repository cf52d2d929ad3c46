#!/bin/sh
# What a configure of the tree decides, without a build: a GEN4_PLATFORM
# that is none of the backends stops it with the list of choices; every
# optimised configuration (Release, RelWithDebInfo, MinSizeRel) compiles
# the programs' code with the C library's checked calls
# (_FORTIFY_SOURCE=2), which Debug, unoptimised, cannot have. The
# environment's flags are cleared, so the build's own choice is what shows.
# usage: configure_settings.sh CMAKE SOURCE_DIR SCRATCH CXX
CMAKE=$1 src=$2 scratch=$3 cxx=$4
. "$(dirname "$0")/checks.sh"
rm -rf "$scratch"
mkdir -p "$scratch"
unset CPPFLAGS CXXFLAGS LDFLAGS

out=$("$CMAKE" -S "$src" -B "$scratch/misspelt" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
    -DBUILD_TESTING=OFF -DGEN4_PLATFORM=posx 2>&1)
status=$?
if [ "$status" -eq 0 ]; then
    fail "a configure with GEN4_PLATFORM=posx succeeds"
elif ! printf '%s\n' "$out" | grep -q "GEN4_PLATFORM is 'posx'; it is one of posix, windows and dos"; then
    printf '%s\n' "$out" | tail -n 20
    fail "a configure with GEN4_PLATFORM=posx does not name the choices"
fi

for config in Release RelWithDebInfo MinSizeRel Debug; do
    bin=$scratch/$config
    configure_copy "$src" "$bin" "$cxx" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=$config
    commands=$(grep '"command":' "$bin/compile_commands.json")
    all=$(printf '%s\n' "$commands" | grep -c .)
    checked=$(printf '%s\n' "$commands" | grep -c -- '-D_FORTIFY_SOURCE=2 ')
    [ "$all" -gt 0 ] || fail "$config: no compile commands in $bin"
    if [ "$config" = Debug ]; then
        [ "$checked" -eq 0 ] || fail "Debug: $checked of $all compiles ask for _FORTIFY_SOURCE, which needs optimisation"
    else
        [ "$checked" -eq "$all" ] || fail "$config: $checked of $all compiles have _FORTIFY_SOURCE=2"
        echo "$config: all $all compiles have _FORTIFY_SOURCE=2"
    fi
done
[ "$failed" -eq 0 ] && echo "GEN4_PLATFORM checked against its choices; _FORTIFY_SOURCE=2 in every optimised configuration"
exit "$failed"
