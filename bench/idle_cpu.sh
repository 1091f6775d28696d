#!/usr/bin/env bash
# CPU time of the idle program: the real binary in a tmux pane, left alone
# for 10 seconds at its main loop and 10 more with a modal box waiting.
# Target: under 1% of one core.
# Usage: bash bench/idle_cpu.sh <build directory>
set -euo pipefail

build=${1:?usage: idle_cpu.sh <build directory>}
bin=$build/bin/quarvel
seconds=${IDLE_SECONDS:-10}
socket="quarvel-idle-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1 || true' EXIT

tmux_ -f /dev/null new-session -d -x 80 -y 25 \
  "exec env TERM=xterm-256color LANG=C.UTF-8 '$bin'"
tmux_ set-option -g status off >/dev/null
pid=$(tmux_ display-message -p '#{pane_pid}')
for ((i = 0; i < 100; i++)); do
  tmux_ capture-pane -p | grep -q "Alt-X" && break
  sleep 0.05
done
sleep 1

# On-CPU time in nanoseconds (scheduler statistics; finer than the ticks of
# /proc/PID/stat, which are read as well), and the number of wake-ups.
cpu_ns() { cut -d' ' -f1 "/proc/$pid/schedstat"; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
hz=$(getconf CLK_TCK)
failed=0

measure() {
  local what=$1 ns0 t0 w0 ns1 t1 w1
  ns0=$(cpu_ns) t0=$(ticks) w0=$(wakeups)
  sleep "$seconds"
  ns1=$(cpu_ns) t1=$(ticks) w1=$(wakeups)
  awk -v what="$what" -v ns=$((ns1 - ns0)) -v t=$((t1 - t0)) -v hz="$hz" \
    -v w=$((w1 - w0)) -v s="$seconds" 'BEGIN {
      pct = ns / (s * 1e9) * 100
      printf "%-22s cpu %.3f ms in %d s = %.4f%% of a core (utime+stime %d ticks of 1/%d s), %.1f wake-ups/s\n",
        what, ns / 1e6, s, pct, t, hz, w / s
      exit pct < 1 ? 0 : 1
    }' || failed=1
}

measure "idle at the main loop"
tmux_ send-keys M-a Enter
for ((i = 0; i < 100; i++)); do
  tmux_ capture-pane -p | grep -q "Oxlenby" && break
  sleep 0.05
done
measure "idle in the About box"
tmux_ send-keys Escape M-x
exit $failed
