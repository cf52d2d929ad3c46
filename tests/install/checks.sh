# Shared by the install and parameter-set tests; sourced, not run.

failed=0
fail() { echo "FAILED: $*"; failed=1; }

# skip REASON: ends the test as skipped (77), the reason printed and added
# to the run's list of skipped tests (GEN4_SKIP_LOG, under the name
# GEN4_TEST_NAME) when the test is given one.
skip() {
    echo "SKIPPED: $1"
    if [ -n "${GEN4_SKIP_LOG:-}" ]; then
        echo "${GEN4_TEST_NAME:-$0}: $1" >>"$GEN4_SKIP_LOG"
    fi
    exit 77
}

# need TOOL PACKAGE: ends the test when TOOL is not installed, naming the
# Debian package that has it: skipped, or failed under CI.
need() {
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ -n "${CI:-}" ]; then
        echo "FAILED: $1 is not installed (Debian package $2), and CI is set"
        exit 1
    fi
    skip "$1 is not installed (Debian package $2)"
}

# How long one run of a program may take, in seconds; one that runs on is
# killed with everything it started.
run_limit=${GEN4_RUN_LIMIT:-30}

# check_run PROGRAM_PATH NAME RUN_DIR SAMPLES_DIR WHAT: runs the program in
# a scratch folder of its own, within run_limit; it must print nothing, end
# with 0 and write its sample file. A program built for another machine is
# run through the words of GEN4_RUN_THROUGH (its emulator).
check_run() {
    path=$1 name=$2 run=$3 samples=$4 what=$5
    file=${name#gen}.tst
    mkdir -p "$run"
    # timeout gives the program a process group of its own and ends it
    # all; 124 when the limit passed.
    (cd "$run" && exec timeout -k 2 "$run_limit" ${GEN4_RUN_THROUGH:-} "$path" >stdout 2>stderr)
    status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        fail "$what did not end within $run_limit s"
    elif [ "$status" -ne 0 ]; then
        fail "$what exited with $status"
    fi
    if [ -s "$run/stdout" ] || [ -s "$run/stderr" ]; then
        fail "$what printed something"
    fi
    cmp "$run/$file" "$samples/$file" || fail "$what did not write $samples/$file"
}

# copy_tree SOURCE_DIR COPY: the source tree as a fresh clone holds it. In
# a repository, the files git tracks, as the working tree has them (one
# deleted there is left out); elsewhere the whole tree but the repository,
# the files the programs write when run in the top folder and every build
# folder, whatever its name (a folder holding a CMakeCache.txt), so that
# the copy never takes the build folder it is made from.
copy_tree() {
    rm -rf "$2"
    mkdir -p "$2"
    if command -v git >/dev/null 2>&1 && [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" = "$1" ]; then
        (cd "$1" && git ls-files -z --cached | tar --null --no-recursion --ignore-failed-read -T - -cf -) |
            (cd "$2" && tar -xf -)
        return
    fi
    set -- "$1" "$2" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude='./*.tst'
    for cache in "$1"/*/CMakeCache.txt; do
        [ -f "$cache" ] || continue
        folder=${cache%/CMakeCache.txt}
        set -- "$@" "--exclude=./${folder##*/}"
    done
    src=$1 copy=$2
    shift 2
    (cd "$src" && tar --no-wildcards-match-slash "$@" -cf - .) | (cd "$copy" && tar -xf -)
}

# configure_copy SOURCE_DIR BUILD_DIR CXX [CMAKE_OPTION...]: configures a
# copied tree with Ninja and the given compiler, its warnings errors when
# the build the test belongs to has them so (GEN4_WERROR, 1 or 0, from
# the test's environment); the output only when it fails.
configure_copy() {
    src=$1 bin=$2 cxx=$3
    shift 3
    werror=OFF
    [ "${GEN4_WERROR:-0}" = 1 ] && werror=ON
    if ! log=$("${CMAKE:-cmake}" -S "$src" -B "$bin" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DGEN4_WERROR=$werror "$@" 2>&1); then
        printf '%s\n' "$log"
        echo "FAILED: configure $src in $bin"
        exit 1
    fi
}

# build_copy BUILD_DIR [TARGET...]: two jobs at most.
build_copy() {
    bin=$1
    shift
    targets=
    [ "$#" -gt 0 ] && targets="--target $*"
    # shellcheck disable=SC2086
    if ! log=$("${CMAKE:-cmake}" --build "$bin" -j 2 $targets 2>&1); then
        printf '%s\n' "$log" | tail -n 60
        echo "FAILED: build in $bin"
        exit 1
    fi
}

# as_user COMMAND...: runs the command as an ordinary user, in the same
# environment: as nobody when the test runs as root, else as the user
# running it. ordinary_user
# names that user, to own what the command must write.
ordinary_user() {
    if [ "$(id -u)" -eq 0 ]; then echo nobody; else id -un; fi
}
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        need setpriv util-linux
        # In the folder it was called in when that user can reach it, and
        # in / when not (a build folder under a 0700 folder): a tool whose
        # working folder cannot be read fails in ways of its own.
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
            env HOME=/nonexistent USER=nobody LOGNAME=nobody \
            sh -c 'cd "$0" 2>/dev/null || cd /; exec "$@"' "$PWD" "$@"
    else
        "$@"
    fi
}

# lacks REASON: ends a test that lacks a privilege or a capability of the
# machine: skipped, or failed when GEN4_STRICT asks for every check.
lacks() {
    if [ -n "${GEN4_STRICT:-}" ] && [ "$GEN4_STRICT" != 0 ]; then
        echo "FAILED: $1 (required with GEN4_STRICT set)"
        exit 1
    fi
    skip "$1"
}

# user_folder SCRATCH: sets user_dir to an empty folder the ordinary user
# owns and can reach, and checks that as_user really runs as that user.
# As root, the build folder may lie where only root can go (a clone in
# /root, or under a mktemp -d folder, is mode 0700), so the folder is a
# new one under TMPDIR (or /tmp), removed when the test ends; otherwise it
# is SCRATCH, which the user running the test can reach already.
user_folder() {
    uid=$(as_user id -u) || { echo "FAILED: as_user cannot run id -u"; exit 1; }
    if [ "$(id -u)" -ne 0 ]; then
        [ "$uid" = "$(id -u)" ] || { echo "FAILED: as_user ran as user $uid, not as $(id -u)"; exit 1; }
        user_dir=$1
        mkdir -p "$user_dir" || { echo "FAILED: cannot make $user_dir"; exit 1; }
        return
    fi
    [ "$uid" -ne 0 ] || { echo "FAILED: as_user ran its command as root, not as $(ordinary_user)"; exit 1; }
    user_dir=$(mktemp -d "${TMPDIR:-/tmp}/gen4-$(ordinary_user).XXXXXX") || {
        echo "FAILED: cannot make a folder under ${TMPDIR:-/tmp}"
        exit 1
    }
    trap 'rm -rf "$user_dir"' EXIT
    chown "$(ordinary_user):" "$user_dir" || { echo "FAILED: cannot give $user_dir to $(ordinary_user)"; exit 1; }
    as_user test -w "$user_dir" -a -x "$user_dir" ||
        lacks "$(ordinary_user) cannot reach a folder of its own under ${TMPDIR:-/tmp} (a folder above it is closed to it)"
}

# package_copy TREE BUILD CXX CPACK: a copied tree configured as a release
# without its tests, built, and packaged with `cpack -G DEB` into BUILD/out.
package_copy() {
    configure_copy "$1" "$2" "$3" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    build_copy "$2"
    if ! log=$(cd "$2" && "$4" -G DEB -B "$2/out" 2>&1); then
        printf '%s\n' "$log"
        echo "FAILED: cpack -G DEB in $2"
        exit 1
    fi
}
