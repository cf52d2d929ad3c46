#!/bin/bash
# Runs one batch in DOSBox, headless and bounded in time.
#
#   run_dosbox.sh DIR [IMAGE]
#
# DIR is a scratch folder holding the .COM files and RUN.BAT. It is mounted
# as C: and RUN.BAT runs there; with IMAGE (a FAT floppy image holding a
# file DISK.TAG) that image is mounted as D: and made the current drive
# first, and its files but the tag are copied to DIR/disk/ afterwards.
# Each mount is checked: a failed mount would leave the batch running on
# the wrong drive.
#
# RUN.BAT gets the exit status of a program with `CALL C:\RC.BAT C:\RC.TXT`
# right after it (DOSBox's own exit status is always 0, so RC.BAT reads
# ERRORLEVEL with IF ERRORLEVEL, highest true test wins); the console with
# DOS redirection. Host file names come back in upper case.
#
# Exit status: 0 when the batch ran to its end, 1 when it did not (DOSBox
# missing in CI, a mount failed, time ran out), 77 when a tool is missing
# outside CI (skipped, saying why).
set -u
# mkfs.fat lives in sbin, which a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin

dir=${1:?usage: run_dosbox.sh DIR [IMAGE]}
image=${2:-}
limit=${GEN4_DOS_RUN_TIMEOUT:-60}

# A tool that is missing fails in CI and skips elsewhere.
need() {  # command package
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ -n "${CI:-}" ]; then
        echo "$1 is missing: install the Debian package $2" >&2
        exit 1
    fi
    echo "SKIP: $1 is missing (Debian package $2)" >&2
    exit 77
}
need dosbox dosbox
need timeout coreutils
if [ -n "$image" ]; then
    need mcopy mtools
fi

dir=$(cd "$dir" && pwd) || exit 1
[ -f "$dir/RUN.BAT" ] || { echo "no RUN.BAT in $dir" >&2; exit 1; }
case "$dir$image" in
*'"'* | *' '*) echo "DOSBox cannot mount a path with blanks or quotes: $dir $image" >&2; exit 1 ;;
esac

rm -f "$dir/MOUNTED.TXT" "$dir/FINISHED.TXT"

# ERRORLEVEL n is true for every level from n up: the last true SET wins.
{
    echo '@ECHO OFF'
    for level in $(seq 0 255); do
        echo "IF ERRORLEVEL $level SET RC=$level"
    done
    echo 'ECHO %RC%>%1'
    echo 'SET RC='
} | sed 's/$/\r/' >"$dir/RC.BAT"

# GO.BAT is reached only through C:, so its running proves that mount.
{
    echo '@ECHO OFF'
    if [ -n "$image" ]; then
        image=$(cd "$(dirname "$image")" && pwd)/$(basename "$image")
        echo "imgmount d $image -t floppy"
        echo 'IF NOT EXIST D:\DISK.TAG GOTO END'
        echo 'D:'
        echo 'IF NOT EXIST DISK.TAG GOTO END'
    fi
    echo 'ECHO mounted>C:\MOUNTED.TXT'
    echo 'CALL C:\RUN.BAT'
    echo 'ECHO finished>C:\FINISHED.TXT'
    echo ':END'
} | sed 's/$/\r/' >"$dir/GO.BAT"

if [ -n "$image" ] && ! mdir -b -i "$image" ::DISK.TAG >/dev/null 2>&1; then
    echo "the image $image has no DISK.TAG, by which the batch sees it mounted" >&2
    exit 1
fi

mkdir -p "$dir/home"
cat >"$dir/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
autolock=false
waitonerror=false
mapperfile=$dir/home/mapper.map
[dosbox]
machine=svga_s3
memsize=16
captures=$dir/home
[render]
frameskip=0
aspect=false
[cpu]
core=normal
cputype=auto
cycles=fixed 30000
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[ipx]
ipx=false
[autoexec]
mount c $dir
c:
CALL C:\\GO.BAT
exit
CONF

# A hung guest can keep DOSBox spinning deaf to SIGTERM: at the limit it is
# killed outright.
HOME="$dir/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -s KILL "$limit" dosbox -conf "$dir/dosbox.conf" >"$dir/dosbox.log" 2>&1 </dev/null
status=$?
if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "DOSBox did not finish within ${limit}s ($dir)" >&2
    exit 1
fi
if [ ! -f "$dir/MOUNTED.TXT" ]; then
    echo "a mount failed ($dir): the batch never ran on its drive; see $dir/dosbox.log" >&2
    exit 1
fi
if [ ! -f "$dir/FINISHED.TXT" ]; then
    echo "RUN.BAT did not run to its end ($dir)" >&2
    exit 1
fi
if [ -n "$image" ]; then
    rm -rf "$dir/disk"
    mkdir -p "$dir/disk"
    mcopy -n -i "$image" '::*' "$dir/disk/" 2>/dev/null
    rm -f "$dir/disk/DISK.TAG"
fi
exit 0
