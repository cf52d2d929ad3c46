#!/bin/sh
# .ci/run ends at its first failing step and fails with it: a workflow that
# fails, and a program's file that differs from its sample in any
# architecture's loop, not only the last. It runs in a copy of .ci/run
# beside a tree of stubs: cmake, ctest, cpack, dpkg, dpkg-deb, apt-get,
# apt-cache, autopkgtest, the emulators, git and the scripts .ci/run calls
# first on PATH or in the tree, recording each call; the workflows' stub
# writes the samples where the loops compare them, and the release's
# archives and checksums. It runs as an
# ordinary user, so that nothing it calls could install anything.
# usage: ci_run.sh SOURCE_DIR SCRATCH
src=$1 scratch=$2
. "$(dirname "$0")/checks.sh"
need bash bash
need timeout coreutils
need cmp diffutils
need xz xz-utils
rm -rf "$scratch"
mkdir -p "$scratch" || exit 1
# What the ordinary user runs and writes lies in a folder of its own
# (user_folder); the runs' output stays in SCRATCH.
user_folder "$scratch"
home=$user_dir
stubs=$home/stubs
mkdir -p "$stubs"

# The workflows: CI_FAIL names the preset that fails; CI_DIFFER the one
# whose first file differs from its sample.
cat >"$stubs/cmake" <<'EOF'
#!/bin/sh
echo "cmake $*" >>"$CI_LOG"
if [ "$1" = --build ] && [ "$4" = release_archive ]; then
    mkdir -p "$2/archive/gen4-0-x86_64-linux-musl/bin" &&
        tar -C "$2/archive" -cJf "$2/gen4-0-x86_64-linux-musl.tar.xz" gen4-0-x86_64-linux-musl
    exit
fi
# A plain configure: the cache the run reads its sanitizer setting from.
if [ "$1" = -S ]; then
    mkdir -p "$4" && echo "GEN4_SANITIZERS:BOOL=OFF" >"$4/CMakeCache.txt"
    exit
fi
[ "$1 $2" = "--workflow --preset" ] || exit 0
preset=$3
[ "$preset" = "${CI_FAIL:-}" ] && exit 1
# A whole release: its archives and their checksums.
if [ "$preset" = release ]; then
    mkdir -p build-release/archive/gen4-0-x86_64-linux-musl/bin &&
        tar -C build-release/archive -cJf build-release/gen4-0-x86_64-linux-musl.tar.xz gen4-0-x86_64-linux-musl &&
        : >build-release/gen4-0-x86_64-windows.zip && : >build-release/gen4-0-dos.zip &&
        (cd build-release && sha256sum -- *.tar.xz *.zip >SHA256SUMS)
    exit
fi
case $preset in
    *-short) build=build-${preset%-short} ;;
    *) build=build-$preset ;;
esac
mkdir -p "$build/tst" && cp tests/samples/*.tst "$build/tst/" || exit 1
if [ "$preset" = "${CI_DIFFER:-}" ]; then
    set -- "$build"/tst/*.tst
    echo differs >>"$1"
fi
EOF
for tool in cpack ctest dpkg-deb apt-get apt-cache autopkgtest \
    qemu-aarch64 qemu-arm qemu-ppc64le qemu-s390x qemu-riscv64 qemu-mips64el; do
    printf '#!/bin/sh\necho "%s $*" >>"$CI_LOG"\n' "$tool" >"$stubs/$tool"
done
# The files of the tree below, as git lists a clone's for its copy.
cat >"$stubs/git" <<'EOF'
#!/bin/sh
echo "git $*" >>"$CI_LOG"
[ "$*" = "ls-files -z" ] && printf '%s\0' .ci/run tests/samples/4_4.tst tests/samples/4_5.tst
exit 0
EOF
cat >"$stubs/dpkg" <<'EOF'
#!/bin/sh
echo "dpkg $*" >>"$CI_LOG"
[ "$1" = --print-architecture ] && echo amd64
exit 0
EOF
chmod 755 "$stubs"/*

tree=$home/tree
mkdir -p "$tree/.ci" "$tree/tests/samples" "$tree/tests/install" "$tree/tests/windows" "$tree/tests/dos" \
    "$tree/packaging/debian"
cp "$src/.ci/run" "$tree/.ci/run" && chmod 755 "$tree/.ci/run" || { echo "FAILED: copying .ci/run"; exit 1; }
echo "project(gen4 VERSION 0 LANGUAGES CXX)" >"$tree/CMakeLists.txt"
echo one >"$tree/tests/samples/4_4.tst"
echo two >"$tree/tests/samples/4_5.tst"
# The scripts .ci/run calls, each recording its call.
for script in install/installed_programs install/cross_build windows/release_archive dos/release_archive; do
    printf '#!/bin/sh\necho "%s $*" >>"$CI_LOG"\n' "${script##*/}" >"$tree/tests/$script.sh"
    chmod 755 "$tree/tests/$script.sh"
done
[ "$(id -u)" -eq 0 ] && chown -R "$(ordinary_user):" "$home"

# run NAME [VARIABLE=VALUE...]: .ci/run in a fresh copy of the tree; its
# status in status, its calls in $log.
run() {
    name=$1
    shift
    work=$home/$name
    log=$home/$name.log
    as_user sh -c 'cp -R "$1" "$2" && : >"$3"' sh "$tree" "$work" "$log"
    (cd "$work" && as_user env PATH="$stubs:$PATH" CI_LOG="$log" "$@" \
        timeout -k 5 120 "$work/.ci/run") >"$scratch/$name.out" 2>&1
    status=$?
}
# after STEP: what the run called after its call STEP.
after() { sed -n "\\|^$1\$|,\$p" "$log" | sed 1d; }

run passing
last="cmake --workflow --preset static-mips64el-short"
if [ "$status" -ne 0 ]; then
    tail -n 20 "$scratch/passing.out"
    fail "with every step passing, .ci/run exits with $status"
elif [ "$(tail -n 1 "$log")" != "$last" ]; then
    fail "with every step passing, .ci/run's last call is '$(tail -n 1 "$log")', not '$last'"
fi
for preset in test windows; do
    run "fail-$preset" CI_FAIL=$preset
    step="cmake --workflow --preset $preset"
    if [ "$status" -eq 0 ]; then
        fail "with the $preset workflow failing, .ci/run exits with 0"
    elif ! grep -qx "$step" "$log"; then
        fail "the run with $preset failing never ran it"
    elif [ -n "$(after "$step")" ]; then
        fail "with the $preset workflow failing, .ci/run goes on: $(after "$step" | tr '\n' ';')"
    fi
done
for preset in arm64-short static-arm64-short; do
    run "differ-$preset" CI_DIFFER=$preset
    step="cmake --workflow --preset $preset"
    if [ "$status" -eq 0 ]; then
        fail "with a file of $preset differing from its sample, .ci/run exits with 0"
    elif [ -n "$(after "$step")" ]; then
        fail "with a file of $preset differing from its sample, .ci/run goes on: $(after "$step" | tr '\n' ';')"
    fi
done
[ "$failed" -eq 0 ] && echo ".ci/run passes when every step does, and ends failing at a failed workflow or a differing file"
exit "$failed"
