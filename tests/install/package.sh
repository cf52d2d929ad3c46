#!/bin/sh
# Builds the Debian package of a build folder with CPack, checks its fields
# and its files (names, modes, owner, the compressed page), unpacks it into
# a scratch root with dpkg -x and runs one program from there in a scratch
# folder, comparing its file with the sample.
# usage: package.sh CPACK BUILD_DIR SCRATCH VERSION PAGE SAMPLES_DIR RUN_PROGRAM PROGRAM...
# Exits 77 (skipped) when the Debian tools are not installed.
cpack=$1 build=$2 scratch=$3 version=$4 page=$5 samples=$6 run_program=$7
shift 7
for tool in dpkg dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev gzip; do
    name=${tool%%:*} package=${tool#*:}
    if ! command -v "$name" >/dev/null 2>&1; then
        echo "SKIPPED: $name is not installed (Debian package $package)"
        exit 77
    fi
done
. "$(dirname "$0")/checks.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
if ! (cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAILED: cpack -G DEB in $build"
    exit 1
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
case $(field Depends) in
    *libc6*) ;;
    *) fail "Depends does not name the C library: $(field Depends)" ;;
esac
# A summary line, then an extended description.
if [ "$(field Description | wc -l)" -lt 2 ] || [ -z "$(field Description | head -n 1)" ]; then
    fail "the description has no summary line and extended text"
fi

# Every entry: mode, owner and name (and a link's target), nothing else.
listed=$(dpkg-deb -c "$deb" | awk '{ line = $1 " " $2; for (k = 6; k <= NF; ++k) line = line " " $k; print line }' | sort)
man1=./usr/share/man/man1
expected="drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root $man1/
-rw-r--r-- root/root $man1/gen4.1.gz"
for program in "$@"; do
    expected="$expected
-rwxr-xr-x root/root ./usr/bin/$program
lrwxrwxrwx root/root $man1/$program.1.gz -> gen4.1.gz"
done
expected=$(printf '%s\n' "$expected" | sort)
if [ "$listed" != "$expected" ]; then
    echo "in the package:"; printf '%s\n' "$listed"
    echo "expected:"; printf '%s\n' "$expected"
    fail "the package does not hold the expected files"
fi

root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x $deb $root"
# The page compressed as gzip -9n does: no name, no time, best compression.
compressed=$root/usr/share/man/man1/gen4.1.gz
gzip -dc "$compressed" | cmp -s - "$page" || fail "$compressed does not hold $page"
header=$(od -An -tu1 -N9 "$compressed" | tr -s ' ' ' ')
[ "$header" = " 31 139 8 0 0 0 0 0 2" ] || fail "$compressed is not as gzip -9n makes it: no name, no time, best compression (header$header)"

check_run "$root/usr/bin/$run_program" "$run_program" "$scratch/run" "$samples" "$run_program from the package"
[ "$failed" -eq 0 ] && echo "built, checked, unpacked and ran: $deb"
exit "$failed"
