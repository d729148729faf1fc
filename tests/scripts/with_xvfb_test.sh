#!/usr/bin/env bash
# scripts/with-xvfb gives the command a home, XDG folders and a session bus of its
# own, passes its exit status on, and leaves no process of the run behind: neither
# one the command detached from itself, nor the accessibility bus that a toolkit
# starts on the session bus, whether the command ends or the script is stopped.
set -uo pipefail
with_xvfb="$1/scripts/with-xvfb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=1; }

# The processes whose environment names the run that wrote REPORT.
left_of() {
  local run
  run=$(sed -n 's/^run=//p' "$1")
  [ -n "$run" ] || return 0
  grep -lzxF "SKERRYWATCH_XVFB_RUN=$run" /proc/[0-9]*/environ 2>/dev/null
}

# The command writes what it sees, detaches a sleeper and activates the a11y bus.
command_line='printf "run=%s\nhome=%s\nconfig=%s\ncache=%s\ndata=%s\nbus=%s\ndisplay=%s\n" \
  "$SKERRYWATCH_XVFB_RUN" "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" \
  "$DBUS_SESSION_BUS_ADDRESS" "$DISPLAY" > "$0.tmp" && mv "$0.tmp" "$0"
  (setsid sleep 600 &)
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1'

# A command that ends by itself, with its status.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "$with_xvfb" sh -c "$command_line; exit 3" "$work/ended" 2>/dev/null
status=$?
[ $status -eq 3 ] || fail "exit status $status instead of 3"
report=$(cat "$work/ended")
value() { sed -n "s/^$1=//p" <<<"$report"; }
run=$(value run)
[ -n "$run" ] || fail "no run name in: $report"
case "$(value home)" in
  "$run"/*) ;;
  *) fail "home $(value home) is not inside the run's folder $run" ;;
esac
[ "$(value home)" != "$HOME" ] || fail "the command got the caller's home"
for folder in config cache data; do
  case "$(value $folder)" in
    "$(value home)"/*) ;;
    *) fail "XDG $folder folder $(value $folder) is not inside the run's home" ;;
  esac
done
bus=$(value bus)
[ -n "$bus" ] && [ "$bus" != unix:path=/nonexistent ] || fail "no session bus of its own: '$bus'"
[ -n "$(value display)" ] || fail "no display"
[ ! -e "$run" ] || fail "the run's folder $run is still there"
left=$(left_of "$work/ended")
[ -z "$left" ] || fail "processes outlive the run: $(for f in $left; do tr '\0' ' ' < "${f%environ}cmdline"; echo; done)"

# A run stopped from outside while its command still runs.
"$with_xvfb" sh -c "$command_line; sleep 600" "$work/stopped" 2>/dev/null &
script=$!
for _ in $(seq 600); do
  [ -e "$work/stopped" ] && break
  sleep 0.1
done
[ -e "$work/stopped" ] || fail "the stopped run's command never started"
# Stopped once the command has gone on to its last sleep.
for _ in $(seq 600); do
  for f in $(left_of "$work/stopped"); do
    [ "$(tr '\0' ' ' < "${f%environ}cmdline" 2>/dev/null)" = "sleep 600 " ] && [ "$(ps -o ppid= -p "$(basename "${f%/environ}")" | tr -d ' ')" != 1 ] && break 2
  done
  sleep 0.1
done
kill -TERM $script
wait $script
status=$?
[ $status -eq 143 ] || fail "stopped run ended with $status instead of 143"
left=$(left_of "$work/stopped")
[ -z "$left" ] || fail "processes outlive the stopped run: $(for f in $left; do tr '\0' ' ' < "${f%environ}cmdline"; echo; done)"
exit $fails
