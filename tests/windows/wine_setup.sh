#!/usr/bin/env bash
# The Wine side of the Windows tests.
#
#   wine_setup.sh prepare <wine> <drives-dir> <full-letter> <readonly-letter> <scratch-dir>
#       Starts the run's Wine server, makes the Wine prefix named by
#       WINEPREFIX when it is missing, empties the scratch folder, and maps
#       two drives into the prefix where this machine lets us mount: a small
#       tmpfs that fills up, and a read-only bind mount. What could not be
#       done is written to <drives-dir>/status, where the tests that need a
#       drive read why they skip.
#   wine_setup.sh release <wine> <drives-dir> <full-letter> <readonly-letter>
#       Ends the run's Wine server, unmaps and unmounts the drives.
set -u

mode=$1
shift

drive_link() { # <letter> -> the prefix's link for that drive
    echo "$WINEPREFIX/dosdevices/$(echo "$1" | tr 'A-Z' 'a-z')"
}

wine_server() { # <wine> -> the Wine server beside it, or the one on PATH
    local beside
    beside=$(dirname "$1")/wineserver64
    if [ -x "$beside" ]; then echo "$beside"; else command -v wineserver; fi
}

unmount_all() {
    local drives=$1
    for point in "$drives/full" "$drives/readonly"; do
        if mountpoint -q "$point" 2>/dev/null; then
            umount "$point" 2>/dev/null || umount -l "$point"
        fi
    done
}

case "$mode" in
prepare)
    wine=$1 drives=$2 full=$3 readonly=$4 scratch=$5
    : "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
    rm -rf "$scratch" && mkdir -p "$scratch"
    # A folder whose output file is the full device, which refuses every
    # write: a Windows program cannot make such a link itself.
    mkdir -p "$scratch/full-device" && ln -s /dev/full "$scratch/full-device/4_7.tst"
    # One Wine server for the whole run, with the prefix's own processes,
    # started here without the test's output: a server that a test's Wine
    # start brought up would hold that test's output open until it exits,
    # seconds later, and CTest would wait for it every time.
    mkdir -p "$WINEPREFIX"
    "$(wine_server "$wine")" -p30 </dev/null >/dev/null 2>&1
    if [ ! -d "$WINEPREFIX/dosdevices" ]; then
        echo "making the Wine prefix $WINEPREFIX"
        "$wine" wineboot --init </dev/null >/dev/null 2>&1
    else
        "$wine" wineboot </dev/null >/dev/null 2>&1
    fi
    [ -d "$WINEPREFIX/dosdevices" ] || { echo "could not make a Wine prefix in $WINEPREFIX"; exit 1; }

    unmount_all "$drives"
    mkdir -p "$drives/full" "$drives/readonly" "$drives/readonly-source"
    rm -f "$(drive_link "$full")" "$(drive_link "$readonly")"
    status=""
    if mount -t tmpfs -o size=32k,mode=0777 gen4-full "$drives/full" 2>"$drives/mount.err"; then
        ln -s "$drives/full" "$(drive_link "$full")"
    else
        status+="$full could not mount a small tmpfs ($(tr '\n' ' ' <"$drives/mount.err")); "
    fi
    if mount --bind "$drives/readonly-source" "$drives/readonly" 2>"$drives/mount.err" &&
        mount -o remount,bind,ro "$drives/readonly" 2>>"$drives/mount.err"; then
        ln -s "$drives/readonly" "$(drive_link "$readonly")"
    else
        mountpoint -q "$drives/readonly" && umount "$drives/readonly"
        status+="$readonly could not bind-mount a folder read-only ($(tr '\n' ' ' <"$drives/mount.err")); "
    fi
    printf '%s' "${status:-both drives mapped}" >"$drives/status"
    echo "drives: ${status:-both drives mapped}"
    ;;
release)
    wine=$1 drives=$2 full=$3 readonly=$4
    # The run's Wine server ends now, with whatever is left in the prefix.
    "$(wine_server "$wine")" -k 2>/dev/null
    rm -f "$(drive_link "$full")" "$(drive_link "$readonly")"
    unmount_all "$drives"
    ;;
*)
    echo "usage: wine_setup.sh prepare|release ..." >&2
    exit 2
    ;;
esac
