#!/bin/bash
# The DOS tests: one group of cases per call, each case one DOSBox run in a
# scratch folder of its own, the runs two at a time, every case labelled.
#
#   dos_tests.sh GROUP
#
# GROUP: programs, full_disk, create_faults, write_faults, close_faults,
# termination_faults, traps, services_below_39h, device_error_registers,
# injector, runner, memory_blocks, closed_handles,
# breaks_while_vectors_change, break_registers, layout (no DOSBox run).
# Every case of a program also checks the 19 vectors: the same before the
# program, after it, and (when the injector is in) at its exit and at the
# start of its report. A case may hold several runs, each with a tag.
#
# Environment: GEN4_DOS_PROGRAMS (folder of gen4_4.com .. gen4_7.com),
# GEN4_DOS_PROGRAM_NAMES (the programs, gen4_4 .. gen4_7, from the build's list),
# GEN4_PROGRAM_LIST (programs.txt, the build's own list, a line a program),
# GEN4_DOS_TOOLS (the test tools and programs, with the .elf they came from),
# GEN4_SAMPLES_DIR, GEN4_CHECK_LOCATIONS (the header with the check locations),
# GEN4_DOS_PAGE (docs/dos.md, which states the layout), GEN4_DOS_SCRATCH (a
# folder for the runs), GEN4_FILE_ORACLE (the host's oracle of what a run
# leaves, file_oracle_tool.cpp), GEN4_DOS_JOBS (runs at once).
set -u
# mkfs.fat lives in sbin, which a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin

group=${1:?usage: dos_tests.sh GROUP}
here=$(cd "$(dirname "$0")" && pwd)
runner="$here/run_dosbox.sh"
: "${GEN4_DOS_PROGRAMS:?}" "${GEN4_DOS_PROGRAM_NAMES:?}" "${GEN4_DOS_TOOLS:?}" "${GEN4_SAMPLES_DIR:?}" "${GEN4_CHECK_LOCATIONS:?}"
: "${GEN4_DOS_SCRATCH:?}" "${GEN4_FILE_ORACLE:?}" "${GEN4_PROGRAM_LIST:?}"
jobs=${GEN4_DOS_JOBS:-2}
scratch="$GEN4_DOS_SCRATCH/$group"

# A tool that is missing fails in CI and skips elsewhere.
need() {  # command package
    command -v "$1" >/dev/null 2>&1 && return 0
    if [ -n "${CI:-}" ]; then
        echo "$1 is missing: install the Debian package $2"
        exit 1
    fi
    echo "SKIP: $1 is missing (Debian package $2)"
    exit 77
}
need dosbox dosbox
need timeout coreutils
need od coreutils

# ---- what a run should leave behind ---------------------------------------

# The offset of a check location, from the generator's own table.
site() {
    local value
    value=$(sed -n "s/.* $1 = 0x\([0-9A-Fa-f]*\);.*/\1/p" "$GEN4_CHECK_LOCATIONS")
    [ -n "$value" ] || { echo "no check location $1 in $GEN4_CHECK_LOCATIONS" >&2; exit 1; }
    echo $((16#$value))
}
site_create=$(site create) || exit 1
site_first_line=$(site first_line) || exit 1
site_element=$(site element) || exit 1
site_row_end=$(site row_end) || exit 1
site_close=$(site close) || exit 1

sample_of() { echo "$GEN4_SAMPLES_DIR/4_${1#gen4_}.tst"; }
size_of() { stat -c %s "$1"; }

# The line `Runtime error DDD at 0000:OOOO.` and CR LF.
report() { printf 'Runtime error %03d at 0000:%04X.\r\n' "$1" "$2"; }

# What the file and the checks should be after a failed write, from the
# oracle the host's tests use (file_oracle.h), built for the host.
oracle() { "$GEN4_FILE_ORACLE" "$@"; }
# Writes a file of the sample's size gets.
write_count() { oracle write_count "$1"; }
# The check that follows the k-th write.
site_after_write() { oracle site_after_write "$1" "$2"; }  # sample k
# The bytes of the item being stored at the k-th write that come after the
# byte filling the buffer: they reach the file at the termination's close.
rest_of_item() { oracle rest_of_item "$1" "$2"; }  # sample k
# The file when the k-th write takes `taken` bytes (0: it is lost) and
# every later one all.
file_after_failed_write() { oracle file_after_failed_write "$@"; }  # sample k [taken]
# The bytes of each write of a full buffer.
chunk=$(oracle chunk) || exit 1

# ---- cases ------------------------------------------------------------------

cases=()
images=()
limits=()  # a case's own time limit in seconds, when not the runner's

# new_case NAME PROGRAM [LINE...]: a scratch folder with the program (if
# not empty) as PROGRAM.COM and the tools, and RUN.BAT begun with LINEs.
new_case() {
    local name=$1 program=$2
    shift 2
    local dir="$scratch/$name"
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ -n "$program" ]; then
        cp "$GEN4_DOS_PROGRAMS/$program.com" "$dir/${program^^}.COM" || exit 1
    fi
    cp "$GEN4_DOS_TOOLS/INJECT.COM" "$GEN4_DOS_TOOLS/VECDUMP.COM" "$dir/"
    printf '%s\r\n' '@ECHO OFF' "$@" >"$dir/RUN.BAT"
    cases+=("$name")
    images+=("")
    limits+=("")
}
# Appends lines to the case's batch.
batch() {
    local name=$1
    shift
    printf '%s\r\n' "$@" >>"$scratch/$name/RUN.BAT"
}
# A command between two vector dumps: console to OUT<tag>.TXT, status to
# RC<tag>.TXT, vectors to VEC<tag>A.TXT before and VEC<tag>B.TXT after.
between_dumps() {  # name command [tag]
    local tag=${3:-}
    batch "$1" "C:\\VECDUMP > C:\\VEC${tag}A.TXT" "$2 > C:\\OUT${tag}.TXT" "CALL C:\\RC.BAT C:\\RC${tag}.TXT" \
        "C:\\VECDUMP > C:\\VEC${tag}B.TXT"
}
# The program C:\PROGRAM between two vector dumps.
run_program() {  # name program [tag]
    between_dumps "$1" "C:\\${2^^}" "${3:-}"
}
# A case with the injector in, given its arguments, and one run.
injected_case() {  # name program injector-arguments
    new_case "$1" "$2" "C:\\INJECT $3" 'CALL C:\RC.BAT C:\INJECT.TXT'
    run_program "$1" "$2"
}
# The same for a program of the tests, GEN4_DOS_TOOLS/SOURCE.com, run as
# C:\DOSNAME.COM.
injected_tool_case() {  # name source dos-name injector-arguments
    new_case "$1" "" "C:\\INJECT $4" 'CALL C:\RC.BAT C:\INJECT.TXT'
    cp "$GEN4_DOS_TOOLS/$2.com" "$scratch/$1/${3^^}.COM" || exit 1
    run_program "$1" "$3"
}
# One of several runs in a case, each with an injector of its own (a new
# one goes in front of the spent ones): the command between two vector
# dumps, its console, status and the injector's records under its tag
# (OUT<tag>.TXT, RC<tag>.TXT, VEC<tag>A.TXT, VEC<tag>B.TXT, VEC4C<tag>.TXT,
# VEC06<tag>.TXT, INT24<tag>.TXT, EXIT<tag>.TXT), and the file `output`,
# when the run leaves one, as F<tag>.TST. A batch line in `run_setup` comes
# between the injector and the first dump.
run_setup=
tagged_run() {  # name tag injector-arguments command [output]
    local name=$1 tag=$2 output=${5:-}
    [ -n "$output" ] && batch "$name" "IF EXIST $output DEL $output"
    batch "$name" "C:\\INJECT $3" "CALL C:\\RC.BAT C:\\INJECT$tag.TXT"
    [ -n "$run_setup" ] && batch "$name" "$run_setup"
    between_dumps "$name" "$4" "$tag"
    local record
    for record in VEC4C VEC06 INT24 EXIT; do
        batch "$name" "IF EXIST C:\\$record.TXT REN C:\\$record.TXT $record$tag.TXT"
    done
    [ -n "$output" ] && batch "$name" "IF EXIST $output REN $output F$tag.TST"
}
# The case runs with IMAGE mounted as D:, its current drive.
on_image() {  # name image
    images[${#images[@]} - 1]=$2
}

# A floppy image with DISK.TAG and a filler that leaves `free` bytes.
full_image() {  # path free
    local image=$1 free=$2 now
    rm -f "$image"
    mkfs.fat -C -F 12 "$image" 1440 >/dev/null || return 1
    printf 'tag\r\n' >"$image.tag"
    mcopy -i "$image" "$image.tag" ::DISK.TAG || return 1
    now=$(mdir -i "$image" :: | tr -d ' ' | sed -n 's/^\([0-9]*\)bytesfree.*/\1/p')
    head -c $((now - free)) /dev/zero >"$image.filler"
    mcopy -i "$image" "$image.filler" ::FILLER.BIN || return 1
    rm -f "$image.tag" "$image.filler"
    now=$(mdir -i "$image" :: | tr -d ' ' | sed -n 's/^\([0-9]*\)bytesfree.*/\1/p')
    [ "$now" = "$free" ] || { echo "the image has $now bytes free, not $free" >&2; return 1; }
}

# Runs every case, `jobs` at a time. A run that could not be made (a tool
# missing, a mount that failed, time out) fails its case.
run_cases() {
    local k running=0 status
    for k in "${!cases[@]}"; do
        (
            started=$SECONDS
            GEN4_DOS_RUN_TIMEOUT=${limits[$k]:-${GEN4_DOS_RUN_TIMEOUT:-60}} \
                "$runner" "$scratch/${cases[$k]}" ${images[$k]} >"$scratch/${cases[$k]}/runner.txt" 2>&1
            echo $? >"$scratch/${cases[$k]}/runner.status"
            echo $((SECONDS - started)) >"$scratch/${cases[$k]}/runner.seconds"
        ) &
        running=$((running + 1))
        if [ $running -ge "$jobs" ]; then
            wait -n
            running=$((running - 1))
        fi
    done
    wait
    for k in "${!cases[@]}"; do
        status=$(cat "$scratch/${cases[$k]}/runner.status")
        if [ "$status" = 77 ]; then
            cat "$scratch/${cases[$k]}/runner.txt"
            exit 77
        fi
    done
}

# ---- checks -----------------------------------------------------------------

failures=0
current=
expectation=
# Adds to what the case's label line says it expected.
note() {
    case $expectation in
    '' | *:) expectation+=" $*" ;;
    *) expectation+=", $*" ;;
    esac
}
fail() {
    echo "[$current] FAIL: $*"
    failures=$((failures + 1))
}

# The case's DOSBox run was made; the checks below then look at its files.
ran() {
    current=$1
    dir="$scratch/$1"
    expectation=
    if [ "$(cat "$dir/runner.status")" != 0 ]; then
        fail "the run was not made: $(cat "$dir/runner.txt")"
        return 1
    fi
    if [ -f "$dir/INJECT.TXT" ] && [ "$(tr -dc 0-9 <"$dir/INJECT.TXT")" != 0 ]; then
        fail "the injector refused its arguments"
        return 1
    fi
}

# One tagged run of a case whose DOSBox run was made: its checks are
# labelled `label`.
ran_run() {  # case tag label
    ran "$1" || return 1
    current="$1: $3"
    if [ "$(tr -dc 0-9 <"$dir/INJECT$2.TXT" 2>/dev/null)" != 0 ]; then
        fail "the injector was not installed"
        return 1
    fi
}

# The file of the run, found whatever the case of its name.
host_file() {  # name [folder]
    find "${2:-$dir}" -maxdepth 1 -iname "$1" -print -quit
}

expect_status() {  # expected [tag]
    local got
    note "ERRORLEVEL $1"
    got=$(tr -dc 0-9 <"$dir/RC${2:-}.TXT" 2>/dev/null)
    [ "$got" = "$1" ] || fail "ERRORLEVEL ${got:-missing}, expected $1"
}
# The console held exactly the report of `code` at `site`, or (code "")
# nothing at all.
expect_console() {  # code site [tag]
    local file="$dir/OUT${3:-}.TXT" want
    want=$(expected "console${3:-}")
    if [ -n "$1" ]; then
        report "$1" "$2" >"$want"
        note "report $(printf '%03d at 0000:%04X' "$1" "$2")"
    else
        note silent
        : >"$want"
    fi
    if [ ! -f "$file" ]; then
        fail "no console file"
    elif ! cmp -s "$file" "$want"; then
        fail "console: '$(od -An -c "$file" | tr -s ' ' | head -c 300)', expected '$(od -An -c "$want" | tr -s ' ')'"
    fi
}
# The console held exactly these lines, each ended by CR LF.
expect_printed() {  # line...
    local want
    want=$(expected console)
    printf '%s\r\n' "$@" >"$want"
    cmp -s "$dir/OUT.TXT" "$want" ||
        fail "printed '$(tr -d '\r' <"$dir/OUT.TXT" | tr '\n' '|')', expected '$(tr -d '\r' <"$want" | tr '\n' '|')'"
}
expect_file() {  # name expected-bytes-file [folder]
    local file
    file=$(host_file "$1" "${3:-$dir}")
    note "$1 of $(size_of "$2") bytes"
    if [ -z "$file" ]; then
        fail "no file $1"
    elif ! cmp -s "$file" "$2"; then
        fail "$1 differs from the expected bytes ($(size_of "$file") bytes, expected $(size_of "$2")): $(cmp "$file" "$2" 2>&1 | head -1)"
    fi
}
expect_no_file() {  # name
    note "no $1"
    [ -z "$(host_file "$1")" ] || fail "$1 was created"
}
# The 19 vectors before the program are those after it; with the injector
# in, also those at its exit and, when it wrote a report, at the report.
expect_vectors_kept() {  # [tag]
    local tag=${1:-} before="$dir/VEC${1:-}A.TXT" other
    if [ "$(grep -c $'\r$' "$before" 2>/dev/null)" != 19 ]; then
        fail "no dump of 19 vectors before the run"
        return
    fi
    for other in "VEC${tag}B.TXT" "VEC4C$tag.TXT" "VEC06$tag.TXT"; do
        [ -f "$dir/$other" ] || continue
        cmp -s "$before" "$dir/$other" ||
            fail "vectors in $other differ from those before the run: $(diff "$before" "$dir/$other" | grep '^>' | tr '\n' ' ')"
    done
    if [ -f "$dir/INJECT$tag.TXT" ] && [ ! -f "$dir/VEC4C$tag.TXT" ]; then
        fail "the injector saw no exit (function 4Ch)"
    fi
}
# The program closed its file: at its exit it holds just the standard
# handles. (Not after a failed close: the injector leaves that one open.)
expect_file_closed() {  # [tag]
    expect_exit_record "" "00 01 02 03 04" "${1:-}"
}
# The injector's record at the exit: the program ran in a block of
# `block` paragraphs (hexadecimal; "" for any), and left open exactly the
# handles `open` (e.g. "00 01 02 03 04"): it closed its file.
expect_exit_record() {  # block open [tag]
    local got block
    got=$(tr -d '\r\n' <"$dir/EXIT${3:-}.TXT" 2>/dev/null)
    block=${1:-$(sed -n 's/^block=\([0-9A-F]*\) .*/\1/p' <<<"$got")}
    [ -n "$1" ] && note "a block of ${1}h paragraphs"
    note "handles $2 open at the exit"
    [ "$got" = "block=$block open=$2 " ] || fail "the record at the exit is '${got:-missing}', expected 'block=$block open=$2 '"
}
# The injector's record at the exit: it raised `raised` device errors, and
# `verified` of their handlers made function 54h their first call.
expect_device_error_record() {  # raised verified [tag]
    local want got
    want=$(printf '24=%02X 54=%02X' "$1" "$2")
    note "$1 device error(s), $2 handler(s) calling 54h first"
    got=$(tr -d '\r\n' 2>/dev/null <"$(host_file INT24${3:-}.TXT)")
    [ "$got" = "$want" ] || fail "the injector's record of device errors is '${got:-missing}', expected '$want'"
}
# A run that reports must have shown its vectors at the report's start.
expect_report_after_restore() {  # [tag]
    [ -f "$dir/VEC06${1:-}.TXT" ] || fail "the injector saw no report (function 06h)"
}

# The programs a group checked, each once, against the build's own list
# (its first word a line): a list of the tests' that falls short of the
# build's would leave a program untested without a word.
checked_programs=()
program_checked() {  # program
    [[ " ${checked_programs[*]} " == *" $1 "* ]] || checked_programs+=("$1")
}
expect_every_program() {
    current="$group: every program of the build"
    expectation=
    local before=$failures want got
    want=$(cut -d' ' -f1 "$GEN4_PROGRAM_LIST" 2>/dev/null | sort | tr '\n' ' ')
    got=$(printf '%s\n' "${checked_programs[@]}" | sort | tr '\n' ' ')
    note "checked ${want% }"
    if [ -z "$want" ]; then
        fail "no programs in $GEN4_PROGRAM_LIST"
    elif [ "$got" != "$want" ]; then
        fail "checked ${got% }, the build has ${want% }"
    fi
    done_case $before
}

expected() {  # name: a file for expected bytes
    echo "$scratch/$current.$1"
}

done_case() {
    [ "$failures" = "$1" ] && echo "[$current] ok:$expectation"
}

# ---- groups -----------------------------------------------------------------

# Each program writes its sample, silent, 0; run again over a longer file of
# that name, it truncates it and writes the same. On a FAT disk, the file
# it makes is a plain one, neither read-only, hidden nor system, and it
# truncates it again.
group_programs() {
    need mcopy mtools
    need mattrib mtools
    need mkfs.fat dosfstools
    local p image
    new_case gen4_4.on_a_fat_disk gen4_4
    image="$scratch/gen4_4.on_a_fat_disk/disk.img"
    full_image "$image" 65536 || { echo "cannot make the image"; exit 1; }
    run_program gen4_4.on_a_fat_disk gen4_4 1
    batch gen4_4.on_a_fat_disk 'C:\GEN4_4' 'CALL C:\RC.BAT C:\RC2.TXT'
    on_image gen4_4.on_a_fat_disk "$image"
    for p in $GEN4_DOS_PROGRAM_NAMES; do
        new_case "$p.writes_sample" "$p"
        run_program "$p.writes_sample" "$p" 1
        batch "$p.writes_sample" "COPY 4_${p#gen4_}.TST FIRST.TST" "COPY LONGER.TST 4_${p#gen4_}.TST" \
            "COPY 4_${p#gen4_}.TST SECOND.TST"
        run_program "$p.writes_sample" "$p" 2
        { cat "$(sample_of $p)"; head -c 3000 /dev/zero | tr '\0' x; } >"$scratch/$p.writes_sample/LONGER.TST"
    done
    run_cases
    if ran gen4_4.on_a_fat_disk; then
        local before=$failures attributes
        expect_status 0 1
        expect_console "" "" 1
        expect_vectors_kept 1
        note "then over its own file:"
        expect_status 0 2
        expect_file 4_4.tst "$(sample_of gen4_4)" "$dir/disk"
        note "the file plain (attributes A or none)"
        attributes=$(mattrib -i "$image" ::4_4.TST 2>&1 | sed 's/::.*//' | tr -d ' ')
        [[ $attributes =~ ^A?$ ]] || fail "the file's attributes are '$attributes'"
        done_case $before
    fi
    for p in $GEN4_DOS_PROGRAM_NAMES; do
        program_checked $p
        ran "$p.writes_sample" || continue
        local before=$failures
        expect_status 0 1
        expect_console "" "" 1
        expect_file FIRST.TST "$(sample_of $p)"
        expect_vectors_kept 1
        note "then over a longer file:"
        expect_file SECOND.TST "$dir/LONGER.TST"
        expect_status 0 2
        expect_console "" "" 2
        expect_file "4_${p#gen4_}.tst" "$(sample_of $p)"
        expect_vectors_kept 2
        done_case $before
    done
    expect_every_program
}

# A real full disk: the write that finds no room comes back short, 101 at
# the check after the statement that filled the buffer; the file holds what
# the disk took, and the termination's write-out finds no room either.
group_full_disk() {
    need mcopy mtools
    need mkfs.fat dosfstools
    local row p free name k
    # Each file gets at least one cluster: DOSBox takes every write to a
    # file on a disk with no free cluster at all, keeping no data.
    local rows=("gen4_5 512" "gen4_6 2048" "gen4_6 4096" "gen4_7 12800")
    for row in "${rows[@]}"; do
        read -r p free <<<"$row"
        name="$p.disk_full_with_${free}_free"
        new_case "$name" "$p"
        full_image "$scratch/$name/disk.img" "$free" || { echo "cannot make the image"; exit 1; }
        run_program "$name" "$p"
        on_image "$name" "$scratch/$name/disk.img"
    done
    run_cases
    for row in "${rows[@]}"; do
        read -r p free <<<"$row"
        name="$p.disk_full_with_${free}_free"
        ran "$name" || continue
        local before=$failures sample
        sample=$(sample_of $p)
        k=$((free / chunk + 1))
        expect_status 101
        expect_console 101 "$(site_after_write "$sample" $k)"
        head -c "$free" "$sample" >"$(expected file)"
        expect_file "4_${p#gen4_}.tst" "$(expected file)" "$dir/disk"
        expect_vectors_kept
        done_case $before
    done
}

# The create fails: the code, at the check after the create, and no file
# made or touched; a device error there gives 150 + n, and a break 255 in
# silence.
group_create_faults() {
    local code
    for code in 3 4 5; do
        injected_case "create_fails_with_$code" gen4_4 "F 3C 1 $code"
    done
    injected_case create_fails_with_5_over_a_file gen4_4 "F 3C 1 5"
    printf 'old\r\n' >"$scratch/create_fails_with_5_over_a_file/4_4.TST"
    injected_case create_meets_device_error_0 gen4_4 "E 3C 1 0"
    injected_case create_meets_device_error_2 gen4_4 "E 3C 1 2"
    injected_case break_during_create gen4_4 "B 3C 1"
    run_cases

    local before
    for code in 3 4 5; do
        ran "create_fails_with_$code" || continue
        before=$failures
        expect_status $code
        expect_console $code "$site_create"
        expect_no_file 4_4.tst
        expect_vectors_kept
        expect_file_closed
        expect_report_after_restore
        done_case $before
    done
    if ran create_fails_with_5_over_a_file; then
        before=$failures
        expect_status 5
        expect_console 5 "$site_create"
        printf 'old\r\n' >"$(expected file)"
        expect_file 4_4.tst "$(expected file)"
        expect_vectors_kept
        expect_file_closed
        done_case $before
    fi
    for code in 0 2; do
        ran "create_meets_device_error_$code" || continue
        before=$failures
        expect_status $((150 + code))
        expect_console $((150 + code)) "$site_create"
        expect_device_error_record 1 1
        expect_no_file 4_4.tst
        expect_vectors_kept
        expect_file_closed
        expect_report_after_restore
        done_case $before
    done
    if ran break_during_create; then
        before=$failures
        expect_status 255
        expect_console "" ""
        expect_no_file 4_4.tst
        expect_vectors_kept
        expect_file_closed
        done_case $before
    fi
}

# Every write of gen4_4 in turn, and one past the last (no fault: the run
# succeeds): failed with 5, met by device error 12 (162) or 33 (151), taken
# short (101: the system took 5 bytes, as a disk with that much room
# would; the rest of the item still reaches the file at the termination,
# unless the disk stays full and that write takes nothing), or met by a
# keyboard break, which ends in silence with 255 and the file
# closed holding every byte handed to the system: the break waits for the
# write under way, so that write is in the file too. A second break while
# the first waits is taken at once, and that write is never made.
group_write_faults() {
    local sample writes k kind
    sample=$(sample_of gen4_4)
    writes=$(write_count "$sample")
    local short=5
    [ $(($(size_of "$sample") % chunk)) -gt $short ] || { echo "the last write of gen4_4 is not above $short bytes"; exit 1; }
    # Two boots of DOSBox, each run in one with an injector of its own.
    local boot rows=() tag args
    for boot in write_faults.failed write_faults.broken_or_short; do
        new_case $boot gen4_4
        tag=0
        for k in $(seq 1 $((writes + 1))); do
            for kind in fails_with_5 meets_device_error_12 meets_device_error_33 break short short_and_full two_breaks; do
                case $boot.$kind in
                *.failed.fails_with_5) args="F 40 $k 5" ;;
                *.failed.meets_device_error_12) args="E 40 $k 12" ;;
                *.failed.meets_device_error_33) args="E 40 $k 33" ;;
                *.broken_or_short.break) args="B 40 $k" ;;
                *.broken_or_short.short) args="S 40 $k $short" ;;
                *.broken_or_short.short_and_full) args="S 40 $k $short S 40 $((k + 1)) 0" ;;
                *.broken_or_short.two_breaks) [ $k = 2 ] || continue && args="B 40 2 B 40 2" ;;
                *) continue ;;
                esac
                tag=$((tag + 1))
                tagged_run $boot $tag "$args" 'C:\GEN4_4' 4_4.TST
                rows+=("$boot $tag $k $kind")
            done
        done
    done
    run_cases

    local before code
    for row in "${rows[@]}"; do
        read -r boot tag k kind <<<"$row"
        ran_run $boot $tag "write $k $kind" || continue
        before=$failures
        expect_vectors_kept $tag
        expect_file_closed $tag
        if [ $kind = two_breaks ]; then
            expect_status 255 $tag
            expect_console "" "" $tag
            head -c $chunk "$sample" >"$(expected file)"
            expect_file F$tag.TST "$(expected file)"
            done_case $before
            continue
        fi
        if [ $k -gt "$writes" ]; then
            expect_status 0 $tag
            expect_console "" "" $tag
            expect_file F$tag.TST "$sample"
            done_case $before
            continue
        fi
        case $kind in
        meets_device_error_*) expect_device_error_record 1 1 $tag ;;
        esac
        case $kind in
        fails_with_5) code=5 ;;
        meets_device_error_12) code=162 ;;
        meets_device_error_33) code=151 ;;
        break) code=255 ;;
        short | short_and_full) code=101 ;;
        esac
        expect_status $code $tag
        if [ $kind = break ]; then
            expect_console "" "" $tag
            head -c $((k * chunk)) "$sample" >"$(expected file)"
        else
            expect_console $code "$(site_after_write "$sample" $k)" $tag
            expect_report_after_restore $tag
            case $kind in
            short)
                file_after_failed_write "$sample" $k $short >"$(expected file)"
                ;;
            short_and_full) head -c $(((k - 1) * chunk + short)) "$sample" >"$(expected file)" ;;
            *) file_after_failed_write "$sample" $k >"$(expected file)" ;;
            esac
        fi
        expect_file F$tag.TST "$(expected file)"
        done_case $before
    done
}

# The close of the file: every byte is in it already; the failure shows at
# the check after the close.
group_close_faults() {
    injected_case close_fails_with_6 gen4_4 "F 3E 1 6"
    injected_case close_meets_device_error_33 gen4_4 "E 3E 1 33"
    injected_case close_meets_device_error_12 gen4_4 "E 3E 1 12"
    injected_case close_meets_device_error_31 gen4_4 "E 3E 1 31"
    injected_case break_during_close gen4_4 "B 3E 1"
    run_cases

    local sample before row name code
    sample=$(sample_of gen4_4)
    for row in "close_fails_with_6 6" "close_meets_device_error_33 151" "close_meets_device_error_12 162" \
        "close_meets_device_error_31 181" "break_during_close 255"; do
        read -r name code <<<"$row"
        ran "$name" || continue
        before=$failures
        expect_status $code
        if [ $code = 255 ]; then
            expect_console "" ""
            expect_file_closed
        else
            expect_console $code "$site_close"
            expect_report_after_restore
        fi
        case $name in
        *device_error*) expect_device_error_record 1 1 ;;
        esac
        expect_file 4_4.tst "$sample"
        expect_vectors_kept
        done_case $before
    done
}

# A second fault in the termination, after a write failed: in its
# flush of the rest of an item, a break waits for that write and then
# ends the program once more, with 255 and no report, and a device error
# loses the write and is ignored, the first report standing; in its close
# of the file, a break ends it once more and a device error is ignored,
# the file whole up to the failed write.
group_termination_faults() {
    local sample k
    sample=$(sample_of gen4_4)
    k=3  # the buffer filled inside a number: its rest waits for the termination
    [ -n "$(rest_of_item "$sample" $k)" ] || { echo "write $k of gen4_4 leaves no rest of an item"; exit 1; }
    injected_case break_after_failed_write gen4_4 "F 40 $k 5 B 40 $((k + 1))"
    injected_case device_error_after_failed_write gen4_4 "F 40 $k 5 E 40 $((k + 1)) 12"
    injected_case break_in_close_after_failed_write gen4_4 "F 40 $k 5 B 3E 1"
    injected_case device_error_in_close_after_failed_write gen4_4 "F 40 $k 5 E 3E 1 12"
    run_cases

    head -c $(((k - 1) * chunk)) "$sample" >"$scratch/lost_rest"
    file_after_failed_write "$sample" $k >"$scratch/with_rest"
    # name, the file it leaves (in the scratch folder), whether its handle
    # is closed at the exit (the injector keeps a failed close's open)
    local row name file closed before
    for row in "break_after_failed_write with_rest closed" "device_error_after_failed_write lost_rest closed" \
        "break_in_close_after_failed_write with_rest closed" \
        "device_error_in_close_after_failed_write with_rest open"; do
        read -r name file closed <<<"$row"
        ran $name || continue
        before=$failures
        if [[ $name == break_* ]]; then
            expect_status 255
            expect_console "" ""
        else
            expect_status 5
            expect_device_error_record 1 1
            expect_console 5 "$(site_after_write "$sample" $k)"
            expect_report_after_restore
        fi
        expect_file 4_4.tst "$scratch/$file"
        expect_vectors_kept
        [ $closed = closed ] && expect_file_closed
        done_case $before
    done
}

# A real division by zero: 200 at the dividing instruction, as an offset
# in the image (the 386 reports the instruction itself), on the program's
# stack and on one in another segment (the handler moves to the program's).
# The overlay interrupt raised from a far call: 208 at that call's return
# address.
group_traps() {
    need objdump binutils
    need nm binutils
    local elf="$GEN4_DOS_TOOLS/division_trap.elf" division overlay_return foreign_division
    # The dividing instruction, which the program names by a label, at its
    # address less the 100h of the prefix; objdump must show a division
    # there.
    division=$(nm "$elf" | sed -n 's/^\([0-9a-f]*\) [tT] gen4_dividing_instruction$/\1/p')
    if [ -z "$division" ] ||
        ! objdump -d -M i8086 --no-show-raw-insn "$elf" | grep -qE "^ *${division#"${division%%[!0]*}"}:\s*idiv"; then
        echo "no division at gen4_dividing_instruction of $elf"
        exit 1
    fi
    overlay_return=$(nm "$GEN4_DOS_TOOLS/overlay_trap.elf" | sed -n 's/^\([0-9a-f]*\) T overlay_call_return$/\1/p')
    if [ -z "$overlay_return" ]; then
        echo "no overlay_call_return in overlay_trap.elf"
        exit 1
    fi
    foreign_division=$(nm "$GEN4_DOS_TOOLS/foreign_stack_trap.elf" |
        sed -n 's/^\([0-9a-f]*\) T foreign_stack_division$/\1/p')
    if [ -z "$foreign_division" ]; then
        echo "no foreign_stack_division in foreign_stack_trap.elf"
        exit 1
    fi
    # name, program, its name in DOS, the code and the location of the report
    local rows=("divides_by_zero division_trap divtrap 200 $((16#$division - 0x100))"
        "divides_by_zero_on_another_stack foreign_stack_trap stktrap 200 $((16#$foreign_division - 0x100))"
        "overlay_call overlay_trap ovltrap 208 $((16#$overlay_return - 0x100))")
    local row name program dos_name code site before
    for row in "${rows[@]}"; do
        read -r name program dos_name _ <<<"$row"
        injected_tool_case $name $program $dos_name N
        # A handler on the wrong stack hangs: no need to wait long for it.
        limits[${#limits[@]} - 1]=20
    done
    run_cases
    for row in "${rows[@]}"; do
        read -r name program dos_name code site <<<"$row"
        ran $name || continue
        before=$failures
        expect_status $code
        expect_console $code $site
        expect_vectors_kept
        expect_report_after_restore
        done_case $before
    done
}

# A device error met by a call below 39h fails it with FFFFh, one met by
# 39h with 150 + n: the run-time's handler, under DOS, in a program of its
# own (the generators make no such call while the handler is in).
group_services_below_39h() {
    injected_tool_case device_errors_below_39h below_39h below39 "E 06 1 12 E 39 1 12"
    run_cases
    if ran device_errors_below_39h; then
        local before=$failures
        expect_status 0
        expect_printed '06: CF=1 AX=FFFF' '39: CF=1 AX=00A2'
        note "prints '06: CF=1 AX=FFFF | 39: CF=1 AX=00A2', no T39"
        [ -z "$(host_file T39)" ] || fail "the directory was made"
        expect_device_error_record 2 2
        # Its first 06h call is its own, made with the run-time's handlers in.
        rm -f "$dir/VEC06.TXT"
        expect_vectors_kept
        done_case $before
    fi
}

# Every register but AX and the flags comes back from a device error as it
# was at the call, the upper halves of the 32-bit ones too, and the handler
# calls 54h first: the run-time's handler, in a program of its own that
# loads a value of its own into each.
group_device_error_registers() {
    injected_tool_case device_error_keeps_registers device_error_registers devregs "E 3E 1 12"
    run_cases
    if ran device_error_keeps_registers; then
        local before=$failures
        expect_status 0
        expect_printed CF=1 EAX=1A2B00A2 EBX=2B3C4D5E ECX=3C4D5E6F EDX=4D5E6F70 ESI=5E6F7081 EDI=6F708192 \
            EBP=708192A3 DS=1357 ES=2468 SP+0000
        note "prints CF=1, AX=00A2 and every other register as loaded"
        expect_device_error_record 1 1
        # Its first 06h call is its own, made with the run-time's handlers in.
        rm -f "$dir/VEC06.TXT"
        expect_vectors_kept
        done_case $before
    fi
}

# The injector itself, seen from a program with its own handlers (PROBE):
# the documented interrupt frame of a device error, and what the system
# does with each answer of the INT 24h and INT 23h handlers.
group_injector() {
    local row name args action
    local rows=(
        "device_error_fail|E 3C 1 12|3|0|no|24 AH=3D AL=02 DI=000C frame=ok;CF=1 AX=0053"
        "device_error_ignore|E 3C 1 12|0|0|yes|24 AH=3D AL=02 DI=000C frame=ok;CF=0 AX=0005"
        "device_error_retry|E 3C 1 12|1|0|yes|24 AH=3D AL=02 DI=000C frame=ok;CF=0 AX=0005"
        "device_error_abort|E 3C 1 12|2|35|no|24 AH=3D AL=02 DI=000C frame=ok;23"
        "device_error_number_33|E 3C 1 33|3|0|no|24 AH=3D AL=02 DI=0021 frame=ok;CF=1 AX=0053"
        "break_iret|B 3C 1|0|0|yes|23;CF=0 AX=0005"
        "break_retf|B 3C 1|R|0|yes|23;CF=0 AX=0005"
        "call_fails|F 3C 1 4|0|0|no|CF=1 AX=0004"
        "call_answered|A 3C 1 7|0|0|no|CF=0 AX=0007"
        "second_call_fails|F 3C 2 4|0|0|yes|CF=0 AX=0005"
        "no_fault|N|0|0|yes|CF=0 AX=0005"
        "failure_ends_the_call|F 3C 1 4 B 3C 1|0|0|no|CF=1 AX=0004"
        "break_then_failure|B 3C 1 F 3C 1 4|0|0|no|23;CF=1 AX=0004"
        "two_faults_in_turn|F 3C 2 4 B 3C 1|0|0|yes|23;CF=0 AX=0005"
    )
    for row in "${rows[@]}"; do
        IFS='|' read -r name args action _ <<<"$row"
        new_case "probe.$name" "" "C:\\INJECT $args" 'CALL C:\RC.BAT C:\INJECT.TXT' \
            "C:\\PROBE $action > C:\\OUT.TXT" 'CALL C:\RC.BAT C:\RC.TXT'
        cp "$GEN4_DOS_TOOLS/PROBE.COM" "$scratch/probe.$name/" || exit 1
    done
    run_cases
    local status file lines printed before
    for row in "${rows[@]}"; do
        IFS='|' read -r name args action status file lines <<<"$row"
        ran "probe.$name" || continue
        before=$failures
        expect_status "$status"
        IFS=';' read -ra printed <<<"$lines"
        expect_printed "${printed[@]}"
        note "prints '${lines//;/ | }'"
        # PROBE's device-error handler prints (09h) before anything else.
        case $name in
        device_error_*) expect_device_error_record 1 0 ;;
        esac
        if [ "$file" = yes ]; then
            [ -n "$(host_file PROBE.TST)" ] || fail "the create did not go ahead"
        else
            expect_no_file PROBE.TST
        fi
        done_case $before
    done
}

# A linker symbol's value from a program's map.
map_symbol() {  # map symbol
    local value
    value=$(sed -n "s/^ *0x0*\([0-9a-f]*\) *$2 = .*/\1/p" "$1" | head -1)
    [ -n "$value" ] || { echo "no $2 in $1" >&2; return 1; }
    echo $((16#$value))
}
# The shortest block DOSBox loads a program into: its loader wants 256
# bytes to spare behind the prefix and the file.
least_block_of() {  # program
    echo $(((0x100 + $(size_of "$GEN4_DOS_PROGRAMS/$1.com") + 15) / 16 + 16))
}
# The paragraphs of memory a program needs from its prefix on.
need_of() {  # program
    map_symbol "$GEN4_DOS_PROGRAMS/$1.map" __image_paragraphs
}

# Each program in a block just too short, exactly as long as it needs and
# longer, with a guard block behind it (HOLE): in the short one it ends at
# once with 8 (not enough memory), silent, making no file; in the others
# it writes its sample. The guard is untouched every time, and DOS really
# gave the program the block (the injector's record at the exit).
# gen4_7 also runs in the shortest block DOS loads it into.
group_memory_blocks() {
    local p need least rows=() row tag blocks
    for p in $GEN4_DOS_PROGRAM_NAMES; do
        need=$(need_of $p) || exit 1
        blocks="short:$((need - 1)) exact:$need longer:$((need + 0x100))"
        if [ $p = gen4_7 ]; then
            # DOSBox loads a .COM only into a block with 256 bytes to spare
            # behind the prefix and the file.
            least=$(least_block_of $p)
            blocks="least:$least $blocks"
        fi
        new_case "$p.memory" "$p"
        cp "$GEN4_DOS_TOOLS/HOLE.COM" "$scratch/$p.memory/" || exit 1
        tag=0
        for row in $blocks; do
            tag=$((tag + 1))
            run_setup="C:\\HOLE $(printf %X "${row#*:}") > C:\\HOLE$tag.TXT"
            tagged_run "$p.memory" $tag N "C:\\${p^^}" "4_${p#gen4_}.TST"
            run_setup=
            batch "$p.memory" "C:\\HOLE C > C:\\GUARD$tag.TXT"
            rows+=("$p $tag $row")
        done
        # A hang before the fix: no need to wait long for it.
        limits[${#limits[@]} - 1]=20
    done
    run_cases
    local kind paragraphs before
    for row in "${rows[@]}"; do
        read -r p tag kind <<<"$row"
        program_checked $p
        paragraphs=${kind#*:}
        kind=${kind%%:*}
        ran_run "$p.memory" $tag "in a block of $(printf %X $paragraphs)h paragraphs ($kind)" || continue
        before=$failures
        [ -s "$dir/HOLE$tag.TXT" ] && fail "HOLE: $(cat "$dir/HOLE$tag.TXT")"
        expect_exit_record "$(printf %04X $paragraphs)" "00 01 02 03 04" $tag
        note "the guard behind it untouched"
        [ "$(tr -d '\r\n' <"$dir/GUARD$tag.TXT" 2>/dev/null)" = "guard ok" ] ||
            fail "the guard: $(tr -d '\r' <"$dir/GUARD$tag.TXT" 2>/dev/null)"
        expect_console "" "" $tag
        if [ "$kind" = short ] || [ "$kind" = least ]; then
            expect_status 8 $tag
            expect_no_file F$tag.TST
        else
            expect_status 0 $tag
            expect_file F$tag.TST "$(sample_of $p)"
        fi
        expect_vectors_kept $tag
        done_case $before
    done
    expect_every_program
}

# A parent of our own (CLOSER) closes handle 0, 1 or 2, all three, or the
# auxiliary and printer handles 3 and 4, and runs gen4_7, which must never
# give its file a standard handle: the file is exact (or, with the fifth
# write failing with 5, what the model says), the report is on the console
# when handle 1 is open and nowhere when not, never in the file, and at the
# exit the program holds just the handles its parent gave it. With its
# close failing (the injector then keeps the file open), the file's handle
# shows at the exit: 05, the first above the standard ones, whichever were
# closed. And with every handle open, the device query (44h) calling one
# of handles 0 to 4 invalid at the create: the null device opened as its
# stand-in lands on another number and is closed at once, and the parent's
# handle stays open.
#
# A second boot has the system answer otherwise, as a resident program
# may: the query of a closed handle failing with another code (a stand-in
# all the same, the file exact) or answering it open; the null device's
# open answering any number 0 to 19 with nothing opened, or failing. The
# file then comes back on a standard handle or no stand-in is in place:
# the create fails (4, or the stand-in's own error) with the report on the
# console when handle 1 is open, nothing written (an empty file, or none
# when the create was never made), and the parent's handles kept.
group_closed_handles() {
    local sample closed fault tag rows=() command name
    sample=$(sample_of gen4_7)
    : >"$scratch/empty"
    for name in closed_handles answered_otherwise; do
        new_case $name gen4_7
        cp "$GEN4_DOS_TOOLS/CLOSER.COM" "$scratch/$name/" || exit 1
    done
    add_row() {  # case closed fault
        tag=$((tag + 1))
        command="C:\\CLOSER $2 C:\\GEN4_7.COM"
        [ "$2" = none ] && command='C:\GEN4_7'
        tagged_run $1 $tag "$3" "$command" 4_7.TST
        rows+=("$1 $tag $2 $3")
    }
    tag=0
    # The file's close comes after the parent's closes and those of the
    # stand-ins, one each a closed handle.
    for closed in 0 1 2 012 34; do
        for fault in N "F 40 5 5" "F 3E $((2 * ${#closed} + 1)) 6"; do
            add_row closed_handles "$closed" "$fault"
        done
    done
    # The device queries of a run: 1 at the start-up (handle 1), then at the
    # create 2 to 6 (handles 0 to 4).
    for h in 0 1 2 3 4; do
        add_row closed_handles none "F 44 $((h + 2)) 6 F 40 5 5"
    done
    tag=0
    for h in 0 1 2 3 4; do
        for fault in "F 44 $((h + 2)) 1" "F 44 $((h + 2)) 5" "F 44 $((h + 2)) 83" "E 44 $((h + 2)) 12" \
            "A 44 $((h + 2)) 0"; do
            add_row answered_otherwise $h "$fault"
        done
    done
    local n
    for closed in 0 1; do
        for n in $(seq 0 19); do
            add_row answered_otherwise $closed "A 3D 1 $n"
        done
    done
    add_row answered_otherwise 0 "F 3D 1 4"
    add_row answered_otherwise 01 "F 3D 1 4"
    run_cases
    local row open h before label
    file_after_failed_write "$sample" 5 >"$scratch/lost_fifth"
    for row in "${rows[@]}"; do
        read -r name tag closed fault <<<"$row"
        case $fault in
        N) label="no fault" ;;
        "F 40 5 5") label="the 5th write failing" ;;
        "F 3E "*) label="the close failing" ;;
        "F 44 "*" 6 F 40 5 5") label="44h calling handle $((${fault:5:1} - 2)) invalid, the 5th write failing" ;;
        "F 44 "* | "E 44 "*)
            label="44h of handle $((${fault:5:1} - 2)) $([ "${fault:0:1}" = E ] && echo "meeting device error" ||
                echo "failing with") ${fault##* }"
            ;;
        "A 44 "*) label="44h answering handle $((${fault:5:1} - 2)) open" ;;
        "A 3D "*) label="the null device's open answering ${fault##* }" ;;
        "F 3D "*) label="the null device's open failing with ${fault##* }" ;;
        esac
        ran_run $name $tag "handles $closed closed, $label" || continue
        before=$failures
        open=
        for h in 0 1 2 3 4; do
            [[ $closed == *$h* ]] || open+="0$h "
        done
        case $fault in
        N | "F 44 "[2-6]" "[158]* | "E 44 "*)
            expect_exit_record "" "${open% }" $tag
            expect_status 0 $tag
            expect_console "" "" $tag
            expect_file F$tag.TST "$sample"
            [ "${fault:0:1}" = E ] && expect_device_error_record 1 1 $tag
            ;;
        "F 3E "*)
            expect_exit_record "" "${open}05" $tag
            expect_status 6 $tag
            if [[ $closed == *1* ]]; then
                expect_console "" "" $tag
            else
                expect_console 6 "$site_close" $tag
            fi
            expect_file F$tag.TST "$sample"
            ;;
        "A "* | "F 3D "*)
            expect_exit_record "" "${open% }" $tag
            expect_status 4 $tag
            if [[ $closed == *1* ]]; then
                expect_console "" "" $tag
            else
                expect_console 4 "$site_create" $tag
            fi
            if [ "${fault:0:1}" = F ]; then
                expect_no_file F$tag.TST
            else
                expect_file F$tag.TST "$scratch/empty"
            fi
            ;;
        *)
            expect_exit_record "" "${open% }" $tag
            expect_status 5 $tag
            if [[ $closed == *1* ]]; then
                expect_console "" "" $tag
            else
                expect_console 5 "$(site_after_write "$sample" 5)" $tag
            fi
            expect_file F$tag.TST "$scratch/lost_fifth"
            ;;
        esac
        expect_vectors_kept $tag
        done_case $before
    done
}

# A keyboard break at every call of 35h and of 25h that gen4_4 makes, and
# one call past the last, with a parent's break handler of our own
# (BRKEND) that ends the program at once (status 35) as the system's does:
# the 19 vectors are always those before the run, at its exit and after
# it. The program's own handler is the first vector set and the last given
# back, so a break before it is in place (at a 35h call, or the 25h that
# sets it) ends the program through the parent's handler with nothing
# changed yet, and every later one through the program's, which gives
# every vector back: 255, silent, the file (when written) complete.
group_breaks_while_vectors_change() {
    local vectors=19 taken_over=4 sample rows=() fn n calls tag name
    sample=$(sample_of gen4_4)
    for fn in 35 25; do
        name=breaks_at_$fn
        new_case $name gen4_4
        cp "$GEN4_DOS_TOOLS/BRKEND.COM" "$scratch/$name/" || exit 1
        batch $name 'C:\BRKEND'
        calls=$([ $fn = 35 ] && echo $vectors || echo $((taken_over + vectors)))
        for n in $(seq 1 $((calls + 1))); do
            tag=$n
            tagged_run $name $tag "B $fn $n" 'C:\GEN4_4' 4_4.TST
            rows+=("$name $fn $n $calls")
        done
        limits[${#limits[@]} - 1]=30
    done
    run_cases
    local row before
    for row in "${rows[@]}"; do
        read -r name fn n calls <<<"$row"
        ran_run $name $n "a break at ${fn}h call $n" || continue
        before=$failures
        expect_vectors_kept $n
        expect_console "" "" $n
        if [ $n -gt $calls ]; then
            expect_status 0 $n
            expect_file F$n.TST "$sample"
        elif [ $fn = 35 ] || [ $n = 1 ]; then
            note "ended by the parent's handler"
            expect_status 35 $n
            expect_no_file F$n.TST
        elif [ $n -le $taken_over ]; then
            expect_status 255 $n
            expect_no_file F$n.TST
        else
            expect_status 255 $n
            expect_file F$n.TST "$sample"
        fi
        done_case $before
    done
}

# A break that waits for a write: the stub gives DOS back every register,
# the upper halves of the 32-bit ones and the caller's DS and ES too, and
# runs the handler with the program's own segments: a program on the
# run-time loads a value into each, writes, and prints them as the write
# left them, and the breaks its handler (which uses EAX, ECX and EDX to the
# full and lets the break wait) counted.
group_break_registers() {
    injected_tool_case break_keeps_registers break_registers brkregs "B 40 1"
    run_cases
    if ran break_keeps_registers; then
        local before=$failures
        expect_status 0
        expect_printed CF=1 EAX=1A2B0006 EBX=2B3C4D5E ECX=3C4D5E6F EDX=4D5E6F70 ESI=5E6F7081 EDI=6F708192 \
            EBP=708192A3 DS=1357 ES=2468 SP+0000 breaks=1
        note "prints CF=1, AX=0006, every other register as loaded and breaks=1"
        # Its own console output comes with the run-time's handlers in.
        rm -f "$dir/VEC06.TXT"
        expect_vectors_kept
        done_case $before
    fi
}

# The layout docs/dos.md states, against the build: each
# .COM's size and the bytes of its segment in use (the table), and those
# bytes being the prefix, the file, the zeroed storage and a 16 KiB stack
# above it.
group_layout() {
    : "${GEN4_DOS_PAGE:?}"
    local p map file_bytes in_use row bss_end stack_bottom stack_top
    for p in $GEN4_DOS_PROGRAM_NAMES; do
        program_checked $p
        current="$p.layout"
        expectation=
        local before=$failures
        map="$GEN4_DOS_PROGRAMS/$p.map"
        row=$(sed -n "s/^| \`$p.com\` *| *\([0-9]*\) *| *\([0-9]*\) *|$/\1 \2/p" "$GEN4_DOS_PAGE")
        read -r file_bytes in_use <<<"$row"
        if [ -z "$in_use" ]; then
            fail "no row for $p.com in the table of sizes of docs/dos.md"
            continue
        fi
        note "$file_bytes file bytes, $in_use bytes in use, a 16 KiB stack on top"
        [ "$(size_of "$GEN4_DOS_PROGRAMS/$p.com")" = "$file_bytes" ] ||
            fail "the file has $(size_of "$GEN4_DOS_PROGRAMS/$p.com") bytes, docs/dos.md says $file_bytes"
        stack_top=$(map_symbol "$map" __stack_top) || exit 1
        [ "$stack_top" = "$in_use" ] || fail "$stack_top bytes in use, docs/dos.md says $in_use"
        [ "$(map_symbol "$map" __image_end)" = "$stack_top" ] || fail "the image does not end at the stack's top"
        bss_end=$(map_symbol "$map" __bss_end) || exit 1
        stack_bottom=$(map_symbol "$map" __stack_bottom) || exit 1
        [ "$stack_bottom" = $(((bss_end + 15) / 16 * 16)) ] ||
            fail "the stack does not begin at the paragraph after the zeroed storage"
        [ $((stack_top - stack_bottom)) = 16384 ] || fail "a stack of $((stack_top - stack_bottom)) bytes"
        [ "$(map_symbol "$map" __bss_start)" -ge $((0x100 + file_bytes)) ] ||
            fail "the zeroed storage begins inside the file"
        done_case $before
    done
    expect_every_program
    # The figures the prose states: the README's size of the files, and
    # gen4_7's need and the shortest block DOSBox loads it into.
    current="figures in the prose"
    expectation=
    local before=$failures readme stated
    readme="$(dirname "$GEN4_DOS_PAGE")/../README.md"
    stated=$(sed -n 's/.*`\.COM` files of \([0-9]*\) bytes.*/\1/p' "$readme")
    note "the README's .COM files of ${stated:-?} bytes"
    for p in $GEN4_DOS_PROGRAM_NAMES; do
        [ "$(size_of "$GEN4_DOS_PROGRAMS/$p.com")" = "$stated" ] ||
            fail "$p.com has $(size_of "$GEN4_DOS_PROGRAMS/$p.com") bytes, the README says ${stated:-nothing}"
    done
    stated=$(tr '\n' ' ' <"$GEN4_DOS_PAGE" | sed -n 's/.*(`gen4_7`: \([0-9A-F]*\)h).*/\1/p')
    note "gen4_7 needing ${stated:-?}h paragraphs"
    [ "$stated" = "$(printf %X "$(need_of gen4_7)")" ] ||
        fail "gen4_7 needs $(printf %X "$(need_of gen4_7)")h paragraphs, docs/dos.md says ${stated:-nothing}"
    stated=$(tr '\n' ' ' <"$GEN4_DOS_PAGE" | sed -n 's/.*`gen4_7` loads into a block of \([0-9A-F]*\)h.*/\1/p')
    note "and loading into ${stated:-?}h"
    [ "$stated" = "$(printf %X "$(least_block_of gen4_7)")" ] ||
        fail "DOSBox loads gen4_7 into $(printf %X "$(least_block_of gen4_7)")h paragraphs, docs/dos.md says ${stated:-nothing}"
    done_case $before
}

# The runner and the checks themselves: an image DOSBox cannot mount
# (sectors of 4096 bytes) must fail the run rather than leave the batch
# running on C:; a guest that hangs must fail its run at the run's limit,
# with DOSBox killed; a program that leaves vectors changed must fail the
# vector checks, 23h (which DOS puts back at the exit) at the exit.
group_runner() {
    need mcopy mtools
    need mkfs.fat dosfstools
    local name=unmountable_image image
    new_case $name "" 'ECHO ran> C:\RAN.TXT'
    image="$scratch/$name/odd.img"
    rm -f "$image"
    mkfs.fat -C -F 12 -S 4096 "$image" 1440 >/dev/null || exit 1
    printf 'tag\r\n' >"$image.tag"
    mcopy -i "$image" "$image.tag" ::DISK.TAG || exit 1
    on_image $name "$image"
    new_case vectors_left_changed "" 'C:\INJECT N' 'CALL C:\RC.BAT C:\INJECT.TXT'
    cp "$GEN4_DOS_TOOLS/SETVEC.COM" "$scratch/vectors_left_changed/" || exit 1
    run_program vectors_left_changed setvec
    local hang_limit=2
    new_case guest_hangs "" 'C:\HANG'
    cp "$GEN4_DOS_TOOLS/HANG.COM" "$scratch/guest_hangs/" || exit 1
    limits[${#limits[@]} - 1]=$hang_limit
    run_cases
    current=$name
    dir="$scratch/$name"
    expectation=
    note "the run fails, RUN.BAT never runs"
    local before=$failures
    [ "$(cat "$dir/runner.status")" = 1 ] || fail "the runner ended with $(cat "$dir/runner.status"), expected 1"
    grep -q 'a mount failed' "$dir/runner.txt" || fail "the runner did not say a mount failed: $(cat "$dir/runner.txt")"
    [ ! -f "$dir/RAN.TXT" ] || fail "RUN.BAT ran"
    done_case $before

    current=guest_hangs
    dir="$scratch/guest_hangs"
    expectation=
    note "the run fails at its limit of ${hang_limit}s, DOSBox killed"
    before=$failures
    [ "$(cat "$dir/runner.status")" = 1 ] || fail "the runner ended with $(cat "$dir/runner.status"), expected 1"
    grep -q 'did not finish within' "$dir/runner.txt" || fail "the runner did not say it ran out of time: $(cat "$dir/runner.txt")"
    [ "$(cat "$dir/runner.seconds")" -le $((hang_limit + 3)) ] || fail "the run took $(cat "$dir/runner.seconds")s"
    local process
    for process in /proc/[0-9]*/cmdline; do
        # [d]: the pattern does not match the grep that looks for it.
        { tr '\0' ' ' <"$process"; } 2>/dev/null | grep -q "[d]osbox -conf $dir/dosbox.conf" &&
            fail "DOSBox still runs (${process%/cmdline})"
    done
    done_case $before

    if ran vectors_left_changed; then
        before=$failures
        local said
        said=$(expect_vectors_kept)
        note "the vector checks fail on 23h at the exit and 3Fh after it"
        grep -q "VEC4C.TXT differ.*23 " <<<"$said" || fail "the check at the exit missed 23h: $said"
        grep -q "VECB.TXT differ.*3F " <<<"$said" || fail "the check after the run missed 3Fh: $said"
        grep -q "VECB.TXT differ.*23 " <<<"$said" && fail "DOS did not put 23h back at the exit: $said"
        done_case $before
    fi
}

mkdir -p "$scratch" || exit 1
case $group in
programs | full_disk | create_faults | write_faults | close_faults | termination_faults | traps | \
    services_below_39h | device_error_registers | injector | runner | memory_blocks | closed_handles | \
    breaks_while_vectors_change | break_registers | layout)
    "group_$group"
    ;;
*)
    echo "no group $group"
    exit 1
    ;;
esac
echo "$group: ${#cases[@]} cases, $failures failed checks"
[ "$failures" = 0 ]
