#!/bin/bash
# After a run CTest names each skip with its reason; after a listing it
# prints nothing beyond the list, so that --show-only=json-v1 stays JSON.
#   listing_test.sh CMAKE CTEST PROJECT_DIR BUILD_DIR
set -u
cmake=$1 ctest=$2 project=$3 build=$4
failed=0
rm -rf "$build"
"$cmake" -S "$project" -B "$build" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; echo "FAILED: configure"; exit 1; }

ran=$("$ctest" --test-dir "$build" 2>&1)
case $ran in
    *"Skipped, each with its reason:"*"skips: it has nothing to check"*) ;;
    *) printf '%s\n' "$ran"; echo "FAILED: the run did not name the skip with its reason"; failed=1 ;;
esac

for listing in --show-only=json-v1 -N; do
    listed=$("$ctest" --test-dir "$build" "$listing" 2>&1)
    case $listed in
        *Skipped*) printf '%s\n' "$listed" | tail -n 5; echo "FAILED: ctest $listing printed a skip summary"; failed=1 ;;
    esac
done
json=$("$ctest" --test-dir "$build" --show-only=json-v1 2>&1)
# The object CTest prints is the whole output: its last character closes it.
[ "${json: -1}" = "}" ] || { echo "FAILED: --show-only=json-v1 does not end with its object"; failed=1; }
exit "$failed"
