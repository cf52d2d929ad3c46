#!/bin/sh
# The MS-DOS release archive, gen4-<version>-dos.zip, a FreeDOS package,
# as its user takes it. Two copies of the source tree configured for DOS,
# the second made the other way (zip_checks.sh: another user, umask 077,
# another file system, another folder), give the same bytes. Its entries
# sorted, made on MS-DOS, with no extra fields, all of the changelog's
# date (the copies are no repository); APPINFO/GEN4.LSM a description
# FreeDOS reads, and it and the documents DOS text (ASCII, CR LF).
# Unzipped, its BIN/ copied onto a FAT floppy image with mtools, as onto a
# DOS machine's disk, every program run from there in DOSBox writes its
# sample, prints nothing and ends with ERRORLEVEL 0.
# With GEN4_RELEASE_ARCHIVE naming a release's archive, that archive
# alone is checked, without the builds.
# usage: release_archive.sh CMAKE SOURCE_DIR SCRATCH CXX NAME VERSION SAMPLES PROGRAM...
CMAKE=$1 tree=$2 scratch=$3 cxx=$4 name=$5 version=$6 samples=$7
shift 7
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../install/checks.sh"
. "$here/../support/zip_checks.sh"
PATH=$PATH:/usr/sbin:/sbin
need zip zip
need unzip unzip
need mcopy mtools
need mkfs.fat dosfstools
zip_to_check dos-i386.cmake build-dos -DCMAKE_BUILD_TYPE=MinSizeRel -DGEN4_DOS_TESTS=OFF

# The entries, their modes and their time.
entries=APPINFO/GEN4.LSM
for program in "$@"; do
    entries="$entries BIN/$(echo "$program" | tr a-z A-Z).COM"
done
entries="$entries DOC/GEN4/LICENSE.TXT DOC/GEN4/README.TXT"
# shellcheck disable=SC2086
zip_entries "$first" "$epoch" $entries
count=$(printf '%s\n' $entries | wc -l)
dos=$(unzip -Zv "$first" | grep -c 'file system or operating system of origin: *MS-DOS')
[ "$dos" -eq "$count" ] || fail "$((count - dos)) entries not marked as made on MS-DOS"

unzip -q -d "$scratch/unpacked" "$second" || fail "unzip $second"
package=$scratch/unpacked
windows_text "$package/APPINFO/GEN4.LSM" "$package/DOC/GEN4/README.TXT" "$package/DOC/GEN4/LICENSE.TXT"
lsm=$(tr -d '\r' <"$package/APPINFO/GEN4.LSM")
[ "$(printf '%s\n' "$lsm" | head -n 1)" = Begin3 ] && [ "$(printf '%s\n' "$lsm" | tail -n 1)" = End ] ||
    fail "GEN4.LSM is not one record from Begin3 to End: $lsm"
for field in "Title: gen4" "Version: $version" "Entered-date: $(date -u -d "@$epoch" +%Y-%m-%d)" \
    "Description: " "Author: " "Platforms: DOS" "Copying-policy: "; do
    printf '%s\n' "$lsm" | grep -q "^$field" || fail "GEN4.LSM has no line '$field...': $lsm"
done
odd=$(printf '%s\n' "$lsm" | sed '1d;$d' | grep -v '^[A-Z][A-Za-z-]*: ..*$')
[ -z "$odd" ] || fail "GEN4.LSM has lines that are no field: $odd"
[ "$(head -n 1 "$package/DOC/GEN4/README.TXT")" = "$(head -n 1 "$tree/README.md")$(printf '\r')" ] ||
    fail "README.TXT does not begin as README.md"

# BIN/ onto a DOS disk, and every program run there, its file written on
# that disk.
run=$scratch/dosbox
mkdir -p "$run"
image=$run/disk.img
mkfs.fat -C -F 12 "$image" 1440 >/dev/null || fail "mkfs.fat $image"
printf 'tag\r\n' >"$run/DISK.TAG"
mcopy -i "$image" "$run/DISK.TAG" ::DISK.TAG && mcopy -s -i "$image" "$package/BIN" :: || fail "mcopy onto $image"
rm -f "$run/DISK.TAG" "$run/RUN.BAT"
for program in "$@"; do
    com=$(echo "$program" | tr a-z A-Z).COM
    printf 'D:\\BIN\\%s >C:\\%s.OUT\r\nCALL C:\\RC.BAT C:\\%s.RC\r\n' "$com" "${program#gen}" "${program#gen}" >>"$run/RUN.BAT"
done
bash "$here/run_dosbox.sh" "$run" "$image"
status=$?
[ "$status" -eq 77 ] && skip "DOSBox could not run (see above)"
[ "$status" -eq 0 ] || fail "DOSBox did not run the batch to its end"
for program in "$@"; do
    file=${program#gen}
    [ "$(tr -d '\r' <"$run/$(echo "$file" | tr a-z A-Z).RC" 2>/dev/null)" = 0 ] ||
        fail "$program from the archive ended with ERRORLEVEL $(cat "$run/$(echo "$file" | tr a-z A-Z).RC" 2>/dev/null)"
    [ -s "$run/$(echo "$file" | tr a-z A-Z).OUT" ] && fail "$program from the archive printed something"
    cmp "$run/disk/$(echo "$file" | tr a-z A-Z).TST" "$samples/$file.tst" || fail "$program from the archive did not write $file.tst"
done
if [ "$failed" -eq 0 ]; then
    if [ -n "$given" ]; then echo "as its user takes it: $(sha256sum "$given")"; else echo "the same archive twice: $(sha256sum "$second")"; fi
fi
exit "$failed"
