#!/usr/bin/env bash
# A real Ctrl-C under Wine: Wine turns SIGINT into a console control event
# on a thread of its own in the process, as Windows does for Ctrl-C. The
# probe is blocked in a write to a pipe nobody reads; it must end with 255
# within a second, saying nothing.
#
#   console_break.sh <wine> <break_probe.exe> <work-dir>
set -u
wine=$1 probe=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1

# A script's background job starts with SIGINT ignored: this one starts
# with it at its default, as a program run from a terminal does.
env --default-signal=INT "$wine" "$probe" "\\\\.\\pipe\\gen4-console-break-$$" signal >out 2>err &
pid=$!
for _ in $(seq 100); do
    grep -q ready err 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q ready err; then
    echo "FAIL: the probe never got ready: $(cat err)"
    kill -KILL "$pid" 2>/dev/null
    exit 1
fi
# Blocked in its write: the process waits on the Wine server's answer.
# Seen asleep there twice in a row, within five seconds.
blocked=0
for _ in $(seq 100); do
    if [ "$(cat "/proc/$pid/wchan" 2>/dev/null)" = anon_pipe_read ]; then
        blocked=$((blocked + 1))
        [ "$blocked" -ge 2 ] && break
    else
        blocked=0
    fi
    sleep 0.05
done
if [ "$blocked" -lt 2 ]; then
    echo "FAIL: the probe was not seen blocked in its write within 5 s"
    kill -KILL "$pid" 2>/dev/null
    exit 1
fi
sent=$(date +%s%N)
kill -INT "$pid"
for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: still running 3 s after the break"
    kill -KILL "$pid"
    exit 1
fi
wait "$pid"
status=$?
elapsed_ms=$((($(date +%s%N) - sent) / 1000000))
echo "status $status, ended ${elapsed_ms} ms after SIGINT"
fail=0
[ "$status" -eq 255 ] || { echo "FAIL: status $status, not 255"; fail=1; }
[ "$elapsed_ms" -lt 1000 ] || { echo "FAIL: took ${elapsed_ms} ms"; fail=1; }
[ ! -s out ] || { echo "FAIL: said: $(cat out)"; fail=1; }
exit $fail
