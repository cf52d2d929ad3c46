#!/bin/sh
# The release archive of the static build: two copies of the source tree,
# each configured on musl and made into gen4-<version>-<triple>.tar.xz, the
# second made the other way (zip_checks.sh: another user, umask 077,
# another file system, a folder of another name and depth), give the same
# bytes, and xz on one thread makes them again from its tar. Its entries
# are sorted by name, root's, 0755 the programs and folders, 0644 the
# rest, all of the changelog's date (the copies are no repository); a
# SOURCE_DATE_EPOCH given is used instead. Unpacked, every program writes
# its sample.
# usage: release_archive.sh CMAKE SOURCE_DIR SCRATCH CXX TOOLCHAIN NAME SAMPLES
CMAKE=$1 tree=$2 scratch=$3 cxx=$4 toolchain=$5 name=$6 samples=$7
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
. "$here/../support/zip_checks.sh"
need tar tar
need xz xz-utils
rm -rf "$scratch"
mkdir -p "$scratch"
two_builds "$name.tar.xz" "$toolchain" build-static -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
# xz's bytes depend on its threads: one thread, whatever the machine.
xz -dc "$first" | xz -9 -T1 -c | cmp - "$first" || fail "xz -9 -T1 does not make the archive again from its tar"

# The order, and the owner, group and mode of every entry by its kind.
names=$(tar -tJf "$first")
[ "$names" = "$(printf '%s\n' "$names" | LC_ALL=C sort)" ] || fail "the entries are not sorted by name: $names"
listing=$(TZ=UTC tar -tvJf "$first" --full-time --numeric-owner)
printf '%s\n' "$listing" | awk '$2 != "0/0" { bad = 1 } END { exit bad }' || fail "an entry not owned by 0/0: $listing"
odd=$(printf '%s\n' "$listing" | awk -v top="$name" '
    $1 ~ /^l/ { next }
    $6 ~ /\/$/ { if ($1 != "drwxr-xr-x") print; next }
    $6 ~ ("^" top "/bin/") { if ($1 != "-rwxr-xr-x") print; next }
    $1 != "-rw-r--r--" { print }')
[ -z "$odd" ] || fail "entries not 0755 (programs, folders) or 0644 (the rest): $odd"
when=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$tree/packaging/changelog" | head -n 1)" '+%Y-%m-%d %H:%M:%S')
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
