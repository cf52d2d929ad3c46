#!/bin/sh
# The release archive of the static build: two copies of the source tree,
# in folders of different names and depths, the second at umask 077, each
# configured on musl and made into gen4-<version>-<triple>.tar.xz, give the
# same bytes. Its entries are root's, 0644 or 0755, all of the changelog's
# date (the copies are no repository); a SOURCE_DATE_EPOCH given is used
# instead. Unpacked, every program writes its sample.
# usage: release_archive.sh CMAKE SOURCE_DIR SCRATCH CXX TOOLCHAIN NAME SAMPLES
CMAKE=$1 src=$2 scratch=$3 cxx=$4 toolchain=$5 name=$6 samples=$7
. "$(dirname "$0")/checks.sh"
need tar tar
need xz xz-utils
unset SOURCE_DATE_EPOCH
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$scratch"
# archive TREE BUILD: copies, configures on musl and makes BUILD/NAME.tar.xz.
archive() {
    copy_tree "$src" "$1"
    configure_copy "$1" "$2" "$cxx" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    build_copy "$2" release_archive
}
archive "$scratch/one/gen4" "$scratch/one/build"
sleep 2
(umask 077 && archive "$scratch/elsewhere/second-copy/of-gen4" "$scratch/elsewhere/second-copy/build-static") || exit 1
first=$scratch/one/build/$name.tar.xz
second=$scratch/elsewhere/second-copy/build-static/$name.tar.xz
if ! cmp "$first" "$second"; then
    tar -tvJf "$first" >"$scratch/first.list"
    tar -tvJf "$second" >"$scratch/second.list"
    diff "$scratch/first.list" "$scratch/second.list"
    fail "the two builds made different archives"
fi

# Owner, group and mode of every entry, and the times.
listing=$(TZ=UTC tar -tvJf "$first" --full-time --numeric-owner)
printf '%s\n' "$listing" | awk '$2 != "0/0" { bad = 1 } END { exit bad }' || fail "an entry not owned by 0/0: $listing"
printf '%s\n' "$listing" | awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|l.........)$/ { bad = 1 } END { exit bad }' ||
    fail "an entry of another mode: $listing"
when=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog" | head -n 1)" '+%Y-%m-%d %H:%M:%S')
times=$(printf '%s\n' "$listing" | awk '{ print $4 " " $5 }' | sort -u)
[ "$times" = "$when" ] || fail "the times in the archive are not the changelog's, $when: $times"
for entry in bin/gen4_4 bin/gen4_7 share/man/man1/gen4_4.1 share/man/man1/gen4_7.1 LICENSE README.md; do
    printf '%s\n' "$listing" | grep -q " $name/$entry\( \|$\)" || fail "no $entry in the archive"
done

# A time the environment gives is the time of every entry.
if ! log=$(SOURCE_DATE_EPOCH=1234567890 "$CMAKE" --build "$scratch/one/build" --target release_archive 2>&1); then
    printf '%s\n' "$log"
    fail "the archive with SOURCE_DATE_EPOCH"
fi
times=$(TZ=UTC tar -tvJf "$first" --full-time | awk '{ print $4 " " $5 }' | sort -u)
[ "$times" = "2009-02-13 23:31:30" ] || fail "the times in the archive are not SOURCE_DATE_EPOCH's: $times"

# Unpacked anywhere, the programs run as installed ones.
mkdir -p "$scratch/unpacked"
tar -C "$scratch/unpacked" -xJf "$second"
sh "$here/installed_programs.sh" "$scratch/unpacked/$name/bin" "$samples" || fail "the unpacked programs"
[ "$failed" -eq 0 ] && echo "the same archive twice: $(sha256sum "$second")"
exit "$failed"
