#!/bin/sh
# The Windows release archive, gen4-<version>-x86_64-windows.zip, as its
# user takes it. Two copies of the source tree configured for Windows, the
# second made the other way (zip_checks.sh: another user, umask 077,
# another file system, another folder), give the same bytes. Its entries
# sorted, with no extra fields, all of the changelog's date (the copies are
# no repository), or of a SOURCE_DATE_EPOCH given; the programs 0755, the
# rest 0644. Unzipped: the texts ASCII with CR LF, and every program run
# under Wine in an empty folder writes its sample and prints nothing.
# With GEN4_RELEASE_ARCHIVE naming a release's archive, that archive
# alone is checked, without the builds.
# usage: release_archive.sh CMAKE SOURCE_DIR SCRATCH CXX NAME SAMPLES WINE PROGRAM...
CMAKE=$1 tree=$2 scratch=$3 cxx=$4 name=$5 samples=$6 wine=$7
shift 7
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../install/checks.sh"
. "$here/../support/zip_checks.sh"
need zip zip
need unzip unzip
need groff groff-base
zip_to_check mingw-w64-x86_64.cmake build-windows \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGEN4_WINDOWS_TESTS=OFF

# The entries, their modes and their time.
entries="$name/LICENSE.txt $name/MANUAL.txt $name/README.txt"
for program in "$@"; do
    entries="$entries $name/$program.exe"
done
# shellcheck disable=SC2086
zip_entries "$first" "$epoch" $entries
odd=$(unzip -Zs "$first" | awk '$NF ~ /\.exe$/ && $1 != "-rwxr-xr-x" || $NF ~ /\.txt$/ && $1 != "-rw-r--r--"')
[ -z "$odd" ] || fail "programs not 0755 or texts not 0644: $odd"
if [ -z "$given" ]; then
    if ! log=$(SOURCE_DATE_EPOCH=1234567890 "$CMAKE" --build "$scratch/one/build" --target release_archive 2>&1); then
        printf '%s\n' "$log"
        fail "the archive with SOURCE_DATE_EPOCH"
    fi
    # shellcheck disable=SC2086
    zip_entries "$first" 1234567890 $entries
fi

# Unzipped as a user would, anywhere: the documents, and the programs run.
unzip -q -d "$scratch/unpacked" "$second" || fail "unzip $second"
top=$scratch/unpacked/$name
windows_text "$top/README.txt" "$top/LICENSE.txt" "$top/MANUAL.txt"
[ "$(head -n 1 "$top/README.txt")" = "$(head -n 1 "$tree/README.md")$(printf '\r')" ] ||
    fail "README.txt does not begin as README.md"
grep -q '^NAME' "$top/MANUAL.txt" && ! grep -q '^\.TH' "$top/MANUAL.txt" || fail "MANUAL.txt is no rendered page"
for program in "$@"; do
    grep -q "$program" "$top/MANUAL.txt" || fail "MANUAL.txt does not name $program"
done
# An empty folder for each program; Wine sees the Linux tree as Z:.
GEN4_RUN_THROUGH=$wine
export GEN4_RUN_THROUGH
for program in "$@"; do
    check_run "$top/$program.exe" "$program" "$scratch/run/$program" "$samples" "$program.exe from the archive, under Wine"
done
if [ "$failed" -eq 0 ]; then
    if [ -n "$given" ]; then echo "as its user takes it: $(sha256sum "$given")"; else echo "the same archive twice: $(sha256sum "$second")"; fi
fi
exit "$failed"
