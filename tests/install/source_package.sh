#!/bin/sh
# The source package, made by the build folder's source_archive target:
# gen4-VERSION.tar.xz, the commit checked out under gen4-VERSION/ and
# nothing else; its entries sorted by name, owned by root, mode 0644 or
# 0755 (0755 folders), each with the commit's time. A clone of the same
# commit, with untracked files, a DESTDIR install, an editor's backup and a
# change not committed in it, made at another umask and with options for
# xz in the environment, gives the same bytes.
# CPack's own source package, which would take the working tree, is refused.
# In a tree that is no repository, the archive is refused.
# usage: source_package.sh CMAKE CPACK BUILD_DIR SOURCE_DIR SCRATCH VERSION
cmake=$1 cpack=$2 build=$3 src=$4 scratch=$5 version=$6
. "$(dirname "$0")/checks.sh"
need xz xz-utils
need git git
rm -rf "$scratch"
mkdir -p "$scratch"
top=gen4-$version
archive=$build/$top.tar.xz
rm -f "$archive"
# flat TEXT: the text on one line, as CMake's messages wrap theirs.
flat() { printf '%s\n' "$1" | tr '\n' ' ' | tr -s ' '; }

if log=$(cd "$build" && "$cpack" --config CPackSourceConfig.cmake -B "$scratch/cpack" 2>&1); then
    fail "cpack --config CPackSourceConfig.cmake made a source package from the working tree"
fi
case $(flat "$log") in
    *"--target source_archive"*) ;;
    *) printf '%s\n' "$log"; fail "cpack --config CPackSourceConfig.cmake does not point to the source_archive target" ;;
esac

if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" != "$src" ]; then
    if log=$("$cmake" --build "$build" --target source_archive 2>&1); then
        fail "the source archive was made in $src, which is no repository"
    fi
    case $(flat "$log") in
        *"no git repository"*) echo "no repository in $src: the source archive is refused, saying why" ;;
        *) printf '%s\n' "$log"; fail "the refusal in $src does not say that it is no repository" ;;
    esac
    exit "$failed"
fi

if ! log=$(umask 077 && "$cmake" --build "$build" --target source_archive 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: cmake --build $build --target source_archive"
    exit 1
fi
grep -i warning <<EOF && fail "making the archive warns"
$log
EOF
[ -f "$archive" ] || { echo "FAILED: the target made no $archive"; exit 1; }

commit=$(git -C "$src" rev-parse HEAD)
epoch=$(git -C "$src" log -1 --format=%ct HEAD)
when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
listing=$(TZ=UTC tar -tvJf "$archive" --full-time) || { echo "FAILED: $archive is no xz tar archive"; exit 1; }
names=$(TZ=UTC tar -tJf "$archive")
[ "$names" = "$(printf '%s\n' "$names" | LC_ALL=C sort)" ] || fail "the entries are not sorted by name"
# Mode, owner and time of every entry.
odd=$(printf '%s\n' "$listing" | awk -v when="$when" '
    !($1 ~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx)$/ && $2 == "root/root" && $4 " " $5 == when)')
[ -z "$odd" ] || fail "entries not root's, 0644 or 0755, or not at the commit's time ($when UTC): $(printf '%s\n' "$odd" | head -n 5)"
# The commit's files, every one and no other.
files=$(printf '%s\n' "$names" | grep -v '/$')
expected=$(git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|$top/|" | LC_ALL=C sort)
if [ "$(printf '%s\n' "$files" | LC_ALL=C sort)" != "$expected" ]; then
    printf '%s\n' "$files" | LC_ALL=C sort >"$scratch/archived"
    printf '%s\n' "$expected" >"$scratch/expected"
    diff "$scratch/expected" "$scratch/archived" | head -n 20
    fail "the archive does not hold the files of commit $commit alone"
fi

# The same bytes from another clone, with all a working tree gathers.
clone=$scratch/clone
git clone -q --no-checkout "$src" "$clone" && git -C "$clone" checkout -q --detach "$commit" ||
    { echo "FAILED: cloning $src"; exit 1; }
mkdir -p "$clone/debian/tmp/usr/bin" "$clone/.vscode"
echo stray >"$clone/debian/tmp/usr/bin/gen4_4"
echo '{}' >"$clone/.vscode/settings.json"
cp "$clone/README.md" "$clone/README.md~"
echo "a change not committed" >>"$clone/README.md"
# Options xz takes from the environment would change its bytes.
if ! log=$(umask 022 && XZ_OPT=--check=sha256 XZ_DEFAULTS=--check=sha256 "$cmake" -DGIT="$(command -v git)" -DXZ="$(command -v xz)" -DSOURCE_DIR="$clone" \
    -DPREFIX="$top" -DOUTPUT="$scratch/clone.tar.xz" -P "$src/packaging/source_archive.cmake" 2>&1); then
    printf '%s\n' "$log"
    echo "FAILED: the source archive of the clone"
    exit 1
fi
cmp "$archive" "$scratch/clone.tar.xz" || fail "a clone of $commit gives another archive"
[ "$failed" -eq 0 ] && echo "one source archive, commit $commit under $top/: $archive $(sha256sum "$archive" | cut -d ' ' -f 1)"
exit "$failed"
