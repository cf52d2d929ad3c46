#!/bin/sh
# The lint checks of the tree's layout, its includes and its scripts' modes
# on a tiny tree of their own: each passes the clean tree and fails it with
# one offence planted, so a check that stops seeing its offence fails here.
# usage: offences.sh SCRATCH
scratch=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../install/checks.sh"
need tsort coreutils
need git git
rm -rf "$scratch"
mkdir -p "$scratch"

# clean DIR: a tree laid out as the picture says, its includes going down,
# a C header only, one script, executable.
clean() {
    rm -rf "$1"
    mkdir -p "$1/docs" "$1/programs" "$1/generator" "$1/runtime" "$1/base" \
        "$1/platform/posix" "$1/platform/host" "$1/tools"
    layout="## Layout

    programs/     the entry files
    generator/    the body
    platform/     the platform layer and its backends
    runtime/      the codes
    base/         the templates
"
    printf '# Design\n\n%s\nMore.\n' "$layout" >"$1/docs/design.md"
    printf '# Readme\n\n%s\nMore.\n' "$layout" >"$1/README.md"
    printf '#include "generator/body.h"\n' >"$1/programs/main.cpp"
    printf '#pragma once\n#include "runtime/codes.h"\n#include "base/array.h"\n' >"$1/generator/body.h"
    printf '#include "generator/body.h"\n#include <stddef.h>\n' >"$1/generator/body.cpp"
    printf '#pragma once\n#include "base/array.h"\n' >"$1/runtime/codes.h"
    printf '#pragma once\n#include <stdint.h>\n' >"$1/base/array.h"
    printf '#pragma once\n#include "platform/host/host.h"\n' >"$1/platform/posix/files.h"
    printf '#include "platform/posix/files.h"\n#include "runtime/codes.h"\n' >"$1/platform/posix/files.cpp"
    printf '#pragma once\n#include "base/array.h"\n' >"$1/platform/host/host.h"
    printf '#!/bin/sh\necho tool\n' >"$1/tools/run.sh"
    chmod 755 "$1/tools/run.sh"
}

# expect pass|fail WHAT SCRIPT DIR: runs the lint script on DIR, within a
# minute; its output shown when it ends otherwise than expected.
expect() {
    want=$1 what=$2 script=$3 tree=$4
    out=$(timeout -k 5 60 sh "$here/$script" "$tree" 2>&1)
    status=$?
    case $want:$status in
        pass:0) ;;
        fail:0)
            printf '%s\n' "$out"
            fail "$script passes $what"
            ;;
        fail:1) ;;
        *)
            printf '%s\n' "$out"
            fail "$script ends with $status on $what (expected to $want)"
            ;;
    esac
}

t=$scratch/tree
for script in layers.sh includes.sh modes.sh; do
    clean "$t"
    expect pass "the clean tree" "$script" "$t"
done

clean "$t"
printf '#include "generator/body.h"\n' >>"$t/base/array.h"
expect fail "a header including a folder above its own" layers.sh "$t"
clean "$t"
printf '#include "generator/body.h"\n' >>"$t/platform/posix/files.cpp"
expect fail "a backend's source including a folder above the platform layer" layers.sh "$t"
clean "$t"
printf '#include "platform/posix/files.h"\n' >>"$t/platform/host/host.h"
expect fail "two backends including one another in a circle" layers.sh "$t"
clean "$t"
sed -i 's|^    base/ .*|&\n    extra/        a folder only this copy names|' "$t/README.md"
expect fail "the README's picture differing from docs/design.md's" layers.sh "$t"

clean "$t"
printf '#include <array>\n' >>"$t/generator/body.cpp"
expect fail "a .cpp file including a C++ library header" includes.sh "$t"
clean "$t"
printf '#include <cstdint>\n' >>"$t/base/array.h"
expect fail "a header including a C++ library header" includes.sh "$t"
clean "$t"
printf '  #  include   <type_traits>  // spaced\n' >>"$t/platform/posix/files.cpp"
expect fail "a spaced include of a C++ library header" includes.sh "$t"
clean "$t"
printf '#include <unistd.h>\n' >>"$t/generator/body.cpp"
expect fail "an operating-system header in generator/" includes.sh "$t"
clean "$t"
printf '#include <windows.h>\n' >>"$t/runtime/codes.h"
expect fail "an operating-system header in runtime/" includes.sh "$t"
clean "$t"
printf '#include <unistd.h>\n' >>"$t/platform/posix/files.cpp"
expect pass "an operating-system header in a backend" includes.sh "$t"

clean "$t"
chmod 644 "$t/tools/run.sh"
expect fail "a script without its execute bit (a plain tree)" modes.sh "$t"
clean "$t"
chmod 755 "$t/base/array.h"
expect fail "an executable file that is no script (a plain tree)" modes.sh "$t"

# The same in a clone, where the modes git holds are the ones that count,
# whatever the working tree's.
clean "$t"
git -C "$t" init -q && git -C "$t" add . ||
    { echo "FAILED: the fixture repository"; exit 1; }
expect pass "a clone with its script executable" modes.sh "$t"
git -C "$t" update-index --chmod=-x tools/run.sh
expect fail "a clone holding its script as 100644" modes.sh "$t"
git -C "$t" update-index --chmod=+x tools/run.sh base/array.h
expect fail "a clone holding a header as 100755" modes.sh "$t"

[ "$failed" -eq 0 ] && echo "layers.sh, includes.sh and modes.sh pass the clean tree and fail each offence"
exit "$failed"
