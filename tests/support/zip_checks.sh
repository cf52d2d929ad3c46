# Checks of a release's archives, as its user's tools see them, and the
# two builds that must make the same archive; sourced after
# tests/install/checks.sh (fail, need, as_user), not run.

# zip_entries ARCHIVE EPOCH NAME...: the archive holds the files NAME, in
# this order, which must be byte order, and nothing else (no folder
# entries); every entry has no extra field (no owner, no Unix time) and
# the time EPOCH as zip keeps it (local time in two-second steps, in UTC).
zip_entries() {
    archive=$1 epoch=$2
    shift 2
    names=$(unzip -Z1 "$archive") || { fail "$archive is no zip archive"; return; }
    expected=$(printf '%s\n' "$@")
    [ "$names" = "$expected" ] || fail "the entries of $archive are not, in this order: $(echo $expected); they are: $(echo $names)"
    [ "$names" = "$(printf '%s\n' "$names" | LC_ALL=C sort)" ] || fail "the entries of $archive are not sorted by name"
    extra=$(unzip -Zv "$archive" | grep 'length of extra field:' | grep -vc ': *0 bytes$')
    [ "$extra" -eq 0 ] || fail "$extra entries of $archive have extra fields"
    even=$((epoch - epoch % 2))
    early=$(TZ=UTC date -u -d "@$even" +%Y%m%d.%H%M%S)
    late=$(TZ=UTC date -u -d "@$((even + 2))" +%Y%m%d.%H%M%S)
    times=$(unzip -ZT "$archive" | awk '/^-/ { print $7 }' | sort -u)
    case $times in
        "$early" | "$late") ;;
        *) fail "the times in $archive are not the release's, $early UTC: $(echo $times)" ;;
    esac
}

# windows_text FILE...: each file ASCII (printable characters and tabs),
# every line ending CR LF, the last one too, and no CR elsewhere.
windows_text() {
    for text in "$@"; do
        [ -s "$text" ] || { fail "$text is missing or empty"; continue; }
        beyond=$(LC_ALL=C tr -d '\t\r\n\040-\176' <"$text" | wc -c)
        [ "$beyond" -eq 0 ] || fail "$text has $beyond bytes beyond printable ASCII"
        crs=$(tr -dc '\r' <"$text" | wc -c)
        lfs=$(tr -dc '\n' <"$text" | wc -c)
        bare=$(LC_ALL=C awk '!/\r$/ { n++ } END { print n + 0 }' "$text")
        [ "$bare" -eq 0 ] && [ "$crs" -eq "$lfs" ] || fail "$text: lines not ended by CR LF ($lfs LF, $crs CR, $bare lines without CR)"
        [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$text does not end with CR LF"
    done
}

# second_place FALLBACK: where the second of two builds that must give
# the same archive is made: on another file system than the first, a
# tmpfs (/dev/shm), whose folders list their files in another order;
# FALLBACK when there is none. Prints the folder.
second_place() {
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then
        place=$(mktemp -d /dev/shm/gen4-release.XXXXXX) && chmod 755 "$place" && echo "$place"
    else
        mkdir -p "$1" && echo "$1"
    fi
}

# build_as_other CMAKE SOURCE BUILD TARGET CMAKE_OPTION...: configures
# SOURCE in BUILD and builds TARGET the other way: as another user (when
# the test runs as root; both folders are first given to that user), at
# umask 077.
build_as_other() {
    cmake=$1 src=$2 bin=$3 target=$4
    shift 4
    user=$(ordinary_user)
    mkdir -p "$bin"
    [ "$(id -u)" -eq 0 ] && chown -R "$user" "$src" "$bin"
    if ! log=$(as_user sh -c 'umask 077 && cmake=$1 src=$2 bin=$3 target=$4 && shift 4 &&
        "$cmake" -S "$src" -B "$bin" -G Ninja "$@" && "$cmake" --build "$bin" -j 2 --target "$target"' \
        sh "$cmake" "$src" "$bin" "$target" "$@" 2>&1); then
        printf '%s\n' "$log" | tail -n 60
        echo "FAILED: the build of $target in $bin as $user at umask 077"
        exit 1
    fi
}

# two_builds ARCHIVE TOOLCHAIN FOLDER CMAKE_OPTION...: the release_archive
# ARCHIVE (a file name) of two copies of the tree (tree, scratch, cxx and
# CMAKE as the caller set them) configured with cmake/TOOLCHAIN: the first
# in SCRATCH, the second the other way (build_as_other, in FOLDER of
# second_place). The two must be the same bytes; where they differ, their
# listings are compared. Sets first and second to the two archives.
two_builds() {
    archive=$1 toolchain=$2 folder=$3
    shift 3
    unset SOURCE_DATE_EPOCH
    copy_tree "$tree" "$scratch/one/gen4"
    configure_copy "$scratch/one/gen4" "$scratch/one/build" "$cxx" \
        -DCMAKE_TOOLCHAIN_FILE="$scratch/one/gen4/cmake/$toolchain" "$@"
    build_copy "$scratch/one/build" release_archive
    sleep 2
    other=$(second_place "$scratch/other")
    # A tmpfs folder goes with the test, however it ends.
    [ "$other" != "$scratch/other" ] && trap 'rm -rf "$other"' EXIT
    copy_tree "$tree" "$other/elsewhere/second-copy/of-gen4"
    werror=OFF
    [ "${GEN4_WERROR:-0}" = 1 ] && werror=ON
    build_as_other "$CMAKE" "$other/elsewhere/second-copy/of-gen4" "$other/elsewhere/second-copy/$folder" \
        release_archive -DCMAKE_CXX_COMPILER="$cxx" -DGEN4_WERROR=$werror \
        -DCMAKE_TOOLCHAIN_FILE="$other/elsewhere/second-copy/of-gen4/cmake/$toolchain" "$@"
    first=$scratch/one/build/$archive
    second=$scratch/second-$archive
    cp "$other/elsewhere/second-copy/$folder/$archive" "$second"
    if ! cmp "$first" "$second"; then
        case $archive in
            *.zip) list="unzip -Zv" ;;
            *) list="tar -tvJf" ;;
        esac
        $list "$first" >"$scratch/first.list"
        $list "$second" >"$scratch/second.list"
        diff "$scratch/first.list" "$scratch/second.list" | head -n 40
        fail "the two builds made different archives"
    fi
}

# zip_to_check TOOLCHAIN FOLDER CMAKE_OPTION...: the archive NAME.zip a
# test checks, in an empty SCRATCH. With GEN4_RELEASE_ARCHIVE naming a
# release's archive, made from the commit checked out, that archive alone,
# of the commit's time or SOURCE_DATE_EPOCH. Otherwise the archive of
# two_builds, of the changelog's time, which copies that are no repository
# take. Sets given, first and second (the two archives, or the given one
# twice) and epoch.
zip_to_check() {
    toolchain=$1 folder=$2
    shift 2
    given=${GEN4_RELEASE_ARCHIVE:-}
    rm -rf "$scratch"
    mkdir -p "$scratch"
    if [ -n "$given" ]; then
        first=$given second=$given
        epoch=${SOURCE_DATE_EPOCH:-$(git -C "$tree" log -1 --format=%ct)}
        return
    fi
    two_builds "$name.zip" "$toolchain" "$folder" "$@"
    epoch=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$tree/packaging/changelog" | head -n 1)" +%s)
}
