#!/bin/sh
# Builds the Debian package of a build folder with CPack, checks its fields
# (the installed size as dpkg-gencontrol counts it, a description that
# names every program) and its files (names, modes, owner, times, the
# compressed page, the copyright file and the changelog, stripped programs
# that need the C library alone), unpacks it into a scratch root with
# dpkg -x and runs every program from there with installed_programs.sh.
# Without dpkg-shlibdeps, CPack refuses to make it. The package stays in
# SCRATCH/out for lintian.
# usage: package.sh CPACK BUILD_DIR SOURCE_DIR SCRATCH VERSION PAGE SAMPLES_DIR PROGRAM...
# Exits 77 (skipped) when the Debian tools are not installed, or fails under CI.
cpack=$1 build=$2 src=$3 scratch=$4 version=$5 page=$6 samples=$7
shift 7
here=$(dirname "$0")
. "$here/checks.sh"
need dpkg dpkg
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need dpkg-gencontrol dpkg-dev
need gzip gzip
need readelf binutils

rm -rf "$scratch"
mkdir -p "$scratch"
# The time of every file: the commit's, or the changelog's latest entry's
# where the sources are no repository of their own.
unset SOURCE_DATE_EPOCH
changelog=$src/packaging/changelog
if command -v git >/dev/null 2>&1 && [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$src" ]; then
    epoch=$(git -C "$src" log -1 --format=%ct)
    whose="the commit's"
else
    epoch=$(date -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%s)
    whose="the changelog's"
fi
if ! (cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAILED: cpack -G DEB in $build"
    exit 1
fi
if grep -i warning "$scratch/cpack.log"; then
    fail "cpack warns"
fi
arch=$(dpkg --print-architecture)
deb=$scratch/out/gen4_${version}_$arch.deb
made=$(cd "$scratch/out" && printf '%s ' *.deb)
made=${made% }
if [ "$made" != "${deb##*/}" ]; then
    echo "FAILED: cpack made '$made', not ${deb##*/} alone"
    exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gen4 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
case $(field Maintainer) in
    ?*" <"?*@?*">") ;;
    *) fail "Maintainer is not a name and an address: $(field Maintainer)" ;;
esac
# The C library and nothing else: no C++ library, no unwinder.
printf '%s\n' "$(field Depends)" | grep -Eq '^libc6( \(>= [^)]+\))?$' ||
    fail "Depends is not the C library alone: $(field Depends)"
# A summary line, then an extended description that names every program
# and counts them.
if [ "$(field Description | wc -l)" -lt 2 ] || [ -z "$(field Description | head -n 1)" ]; then
    fail "the description has no summary line and extended text"
fi
description=$(field Description | tr '\n' ' ')
for program in "$@"; do
    case $description in
        *" $program,"* | *" $program "*) ;;
        *) fail "the description does not name $program: $description" ;;
    esac
done
count_word=$(echo "One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve" | cut -d ' ' -f "$#")
if [ "$#" -eq 1 ]; then opening="One console program,"; else opening="$count_word console programs,"; fi
case $description in
    *" $opening"*) ;;
    *) fail "the description does not begin '$opening': $description" ;;
esac

# Every entry: mode, owner, time and name (and a link's target), nothing else.
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
listed=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time |
    awk '{ line = $1 " " $2 " " $4 " " $5; for (k = 6; k <= NF; ++k) line = line " " $k; print line }' | sort)
man1=./usr/share/man/man1
doc=./usr/share/doc/gen4
first=$1.1.gz
expected=
for dir in ./ ./usr/ ./usr/bin/ ./usr/share/ ./usr/share/doc/ $doc/ ./usr/share/man/ $man1/; do
    expected="$expected
drwxr-xr-x root/root $when $dir"
done
expected="$expected
-rw-r--r-- root/root $when $doc/copyright
-rw-r--r-- root/root $when $doc/changelog.gz
-rw-r--r-- root/root $when $man1/$first"
for program in "$@"; do
    expected="$expected
-rwxr-xr-x root/root $when ./usr/bin/$program"
    [ "$program.1.gz" = "$first" ] ||
        expected="$expected
lrwxrwxrwx root/root $when $man1/$program.1.gz -> $first"
done
expected=$(printf '%s\n' "$expected" | sed '/^$/d' | sort)
# dpkg-deb lists the top folder only in some versions.
listed=$(printf '%s\n' "$listed" | grep -v ' \./$')
expected=$(printf '%s\n' "$expected" | grep -v ' \./$')
if [ "$listed" != "$expected" ]; then
    echo "in the package:"; printf '%s\n' "$listed"
    echo "expected ($whose time, $when UTC):"; printf '%s\n' "$expected"
    fail "the package does not hold the expected files"
fi

root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x $deb $root"
# Compressed as gzip -9n does: no name, no time, best compression.
check_gzip() {
    gzip -dc "$1" | cmp -s - "$2" || fail "$1 does not hold $2"
    header=$(od -An -tu1 -N9 "$1" | tr -s ' ' ' ')
    [ "$header" = " 31 139 8 0 0 0 0 0 2" ] || fail "$1 is not as gzip -9n makes it: no name, no time, best compression (header$header)"
}
check_gzip "$root/usr/share/man/man1/$first" "$page"
check_gzip "$root/usr/share/doc/gen4/changelog.gz" "$changelog"

# The copyright file: Debian's machine-readable format, the Expat (MIT)
# terms of LICENSE, each line indented, a blank line as " .".
copyright=$root/usr/share/doc/gen4/copyright
license=$src/LICENSE
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$copyright does not name the machine-readable format on its first line"
grep -qx 'Files: \*' "$copyright" || fail "$copyright has no paragraph for every file"
holders=$(sed -n 's/^Copyright (c) //p' "$license")
grep -qx "Copyright: $holders" "$copyright" || fail "$copyright does not name the holders of $license: $holders"
terms=$(sed -n '/^Copyright (c) /,$p' "$license" | sed '1,2d')
shown=$(sed -n '/^License: Expat$/,$p' "$copyright" | sed '1d; s/^ \.$//; s/^ //')
[ -n "$terms" ] && [ "$shown" = "$terms" ] || fail "$copyright does not hold the terms of $license under License: Expat"

# Stripped, as a distribution strips: no symbol table, no compiler notes.
for program in "$@"; do
    sections=$(readelf -SW "$root/usr/bin/$program")
    case $sections in
        *" .symtab "*) fail "$program is not stripped" ;;
    esac
    case $sections in
        *" .comment "*) fail "$program keeps its .comment section" ;;
    esac
done

# Installed-Size as dpkg-gencontrol counts it on the unpacked tree.
mkdir -p "$scratch/gencontrol/debian"
cp "$changelog" "$scratch/gencontrol/debian/changelog"
printf 'Source: gen4\nMaintainer: %s\n\nPackage: gen4\nArchitecture: any\nDescription: the installed size\n x\n' \
    "$(field Maintainer)" >"$scratch/gencontrol/debian/control"
counted=$(cd "$scratch/gencontrol" && dpkg-gencontrol -P"$root" -O 2>"$scratch/gencontrol.err" | sed -n 's/^Installed-Size: //p')
[ -n "$counted" ] || { cat "$scratch/gencontrol.err"; fail "dpkg-gencontrol counted no installed size"; }
[ "$(field Installed-Size)" = "$counted" ] ||
    fail "Installed-Size is $(field Installed-Size), dpkg-gencontrol counts $counted"

sh "$here/installed_programs.sh" "$root/usr/bin" "$samples" || fail "the programs from the package"

# Without dpkg-shlibdeps on PATH the package would declare no dependency:
# CPack refuses to make it, naming the Debian package to install.
mkdir -p "$scratch/no-tools"
if log=$(cd "$build" && PATH=$scratch/no-tools "$cpack" -G DEB -B "$scratch/without" 2>&1); then
    fail "cpack made a package without dpkg-shlibdeps"
fi
case $log in
    *"dpkg-shlibdeps"*"(Debian package dpkg-dev)"*) ;;
    *) printf '%s\n' "$log"; fail "cpack without dpkg-shlibdeps does not name the Debian package dpkg-dev" ;;
esac
[ -z "$(find "$scratch/without" -name '*.deb' 2>/dev/null)" ] || fail "cpack without dpkg-shlibdeps left a package"
[ "$failed" -eq 0 ] && echo "built, checked, unpacked and ran: $deb"
exit "$failed"
