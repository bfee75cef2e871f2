#!/usr/bin/env bash
# VIEW as a pager and as a log follower, end to end in tmux (80 x 25), one
# run, each figure against its reference measured in the same run:
#   pipe_end_4g_vs_wc: `cat` of a 4 GiB LF log into VIEW, Ctrl-PgDn until
#     the last line shows with its line number and no input arrives any
#     more, against `cat` of it into `wc -l`;
#   pipe_peak_rss_mib: VIEW's peak resident memory meanwhile;
#   follow_lag_ms: a followed file gets lines at 100 MB/s; the longest time
#     from a marker line's write to its showing on the screen;
#   follow_cpu_vs_wc: VIEW's CPU time over that, per appended byte, against
#     that of `wc -l` over the same bytes.
#   follow_cpu_vs_fresh_wc: the same against `wc -l` over a fresh copy of
#     those bytes, whose pages it is the first to read, as VIEW was (a
#     second reader finds them moved to the kernel's active list already,
#     which saves it part of the read).
#   follow_floor_vs_wc: the least a follower costs, the new bytes read and
#     counted a frame and nothing else (bench_follow_floor, following the
#     same file at the same time), against `wc -l`: what this machine allows;
#   follow_cpu_vs_floor: VIEW's CPU time per appended byte against it.
# pipe_end is the median of PIPES_RUNS rounds (3), VIEW and its reference
# alternately, with the range of the rounds' ratios; PIPES_RUNS=0 measures
# follow mode alone.
# Usage: bench/pipes_e2e.sh BUILD_DIR. PIPES_CPUS=0,1 runs VIEW, cat and
# wc alike on those cores only (taskset). The logs are made under /tmp, on
# the disk's file system as users' logs are (tmpfs reads and writes a page
# at a time and leaves the kernel less room for unwritten pages); the spool
# goes to TMPDIR (else /tmp). All is removed at the end.
set -u
build=${1:-build}
view="$build/view/view"
if [ ! -x "$view" ]; then
  echo "pipes_e2e: $view is not built" >&2
  exit 1
fi
if ! command -v tmux >/dev/null 2>&1; then
  echo "pipes_e2e: tmux is not installed; skipped"
  exit 0
fi
view=$(cd "$(dirname "$view")" && pwd)/view
pin=""
if [ -n "${PIPES_CPUS:-}" ]; then
  pin="taskset -c $PIPES_CPUS"
  echo "pipes_e2e: VIEW, cat and wc on cores $PIPES_CPUS"
fi

runs=${PIPES_RUNS:-3}
dir=$(mktemp -d /tmp/pipes-bench-XXXXXX)
sock="pipes-bench-$$"
cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

# Lines of 64 bytes ending in LF: 16,384 make a MiB, 4,096 MiB the log. The
# window shows 22 rows: the last page's top line is the count (one more than
# the lines, the empty line after the final LF) less 21.
awk 'BEGIN { for (i = 1; i <= 16384; i++) printf "line %08d of the benchmark log, padded to sixty-four bytes.\n", i }' \
  >"$dir/chunk"
[ "$runs" -gt 0 ] && for _ in $(seq 4096); do cat "$dir/chunk"; done >"$dir/big4.log"
lines=$((16384 * 4096))

bench_name=pipes_e2e
fifo="$dir/pause"
mkfifo "$fifo"
# shellcheck source=bench/e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
start_pane() {
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s bench "exec env TERM=xterm-256color $1"
}
stop_pane() {
  tmux -L "$sock" send-keys -t bench Escape
  sleep 0.3
  tmux -L "$sock" kill-server >/dev/null 2>&1
}
# VmHWM of the process in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }
# The time the process's threads have run, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { print t }'; }

status=0
[ "$runs" -gt 0 ] && cat "$dir/big4.log" >/dev/null  # warm the cache

# ---- cat | view, to the end, and cat | wc -l
last_top=$((lines + 1 - 21))
end_pairs=""
peak=""
for _ in $(seq "$runs"); do
  t0=$(now)
  start_pane "sh -c '$pin cat $dir/big4.log | sh -c \"echo \\\$\\\$ >$dir/pid; exec $pin $view\"'"
  end_ns=""
  deadline=$(($(now) + 300 * 1000000000))
  while [ "$(now)" -lt "$deadline" ]; do
    tmux -L "$sock" send-keys -t bench C-NPage
    s=$(screen)
    if grep -qE -- "Line: +$last_top " <<<"$s" && ! grep -qF "arriving" <<<"$s" && ! grep -qF "working" <<<"$s"; then
      end_ns=$(($(now) - t0))
      break
    fi
    sleep 0.05
  done
  pid=$(cat "$dir/pid" 2>/dev/null)
  p=""
  [ -n "$pid" ] && p=$(peak_kb "$pid")
  [ -n "$p" ] && { [ -z "$peak" ] || [ "$p" -gt "$peak" ]; } && peak=$p
  if [ -z "$end_ns" ]; then
    echo "pipes_e2e: the end of the piped log never showed" >&2
    screen >&2
    status=1
  fi
  stop_pane
  t0=$(now)
  counted=$($pin sh -c "cat '$dir/big4.log' | wc -l")
  wc_ns=$(($(now) - t0))
  [ "$counted" -eq "$lines" ] || { echo "pipes_e2e: wc -l counted $counted" >&2; status=1; }
  [ -n "$end_ns" ] && end_pairs+="$end_ns $wc_ns "
done
rm -f "$dir/big4.log"

# ---- follow mode on a file appended to at 100 MB/s: 1 MiB every 10 ms,
# a marker line after each 100 MiB.
head -c $((64 * 100)) "$dir/chunk" >"$dir/follow.log"
start_pane "sh -c 'echo \$\$ >$dir/pid; exec $pin $view $dir/follow.log'"
sleep 0.5
pid=$(cat "$dir/pid")
tmux -L "$sock" send-keys -t bench F
# The least a follower costs, on the same appends at the same time: the new
# bytes read and counted a frame, nothing else.
floor_tool="$build/bench/bench_follow_floor"
floor_pid=""
if [ -x "$floor_tool" ]; then
  $pin "$floor_tool" "$dir/follow.log" 100 >"$dir/floor.out" &
  floor_pid=$!
fi
sleep 0.3
cpu0=$(cpu_ns "$pid")
lag_max=0
appended=0
for round in 1 2 3 4 5; do
  for _ in $(seq 100); do
    cat "$dir/chunk" >>"$dir/follow.log"
    appended=$((appended + 1048576))
    sleep 0.01
  done
  marker="follow marker $round of the benchmark"
  printf '%s\n' "$marker" >>"$dir/follow.log"
  t0=$(now)
  seen=""
  while [ $(($(now) - t0)) -lt 5000000000 ]; do
    if screen | grep -qF -- "$marker"; then
      seen=$(($(now) - t0))
      break
    fi
  done
  if [ -z "$seen" ]; then
    echo "pipes_e2e: marker $round never showed" >&2
    screen >&2
    status=1
    break
  fi
  [ "$seen" -gt "$lag_max" ] && lag_max=$seen
done
cpu1=$(cpu_ns "$pid")
floor_out=""
if [ -n "$floor_pid" ]; then
  kill -TERM "$floor_pid"
  wait "$floor_pid"
  floor_out=$(cat "$dir/floor.out")
fi
stop_pane
TIMEFORMAT='%U %S'
wc_cpu=$( { time $pin wc -l <"$dir/follow.log" >/dev/null; } 2>&1 | awk '{ print $1 + $2 }')
cp "$dir/follow.log" "$dir/fresh.log"
fresh_cpu=$( { time $pin wc -l <"$dir/fresh.log" >/dev/null; } 2>&1 | awk '{ print $1 + $2 }')
rm -f "$dir/fresh.log"
size=$(stat -c %s "$dir/follow.log")

[ "$runs" -gt 0 ] && { report pipe_end_4g_vs_wc 1.5 "$end_pairs" "cat | wc -l${pin:+, $pin}" || status=1; }
if [ -n "$peak" ]; then
  awk -v p="$peak" 'BEGIN { printf "pipe_peak_rss_mib: %.1f (target <= 16)\n", p / 1024; exit !(p / 1024 <= 16) }' || status=1
fi
awk -v l="$lag_max" 'BEGIN { printf "follow_lag_ms: %.0f (target <= 200)\n", l / 1e6; exit !(l / 1e6 <= 200) }' || status=1
if [ -n "${cpu0:-}" ] && [ -n "${cpu1:-}" ]; then
  awk -v c="$((cpu1 - cpu0))" -v a="$appended" -v w="$wc_cpu" -v f="$fresh_cpu" -v s="$size" 'BEGIN {
    v = c / 1e9 / a; r = w / s; if (r <= 0) r = 1e-12; q = f / s; if (q <= 0) q = 1e-12
    printf "follow_cpu_vs_wc: %.2f (target <= 1.0; %.3f s per GiB vs %.3f s per GiB)\n", v / r, v * 2^30, r * 2^30
    printf "follow_cpu_vs_fresh_wc: %.2f (%.3f s per GiB)\n", v / q, q * 2^30
    exit !(v / r <= 1.0) }' || status=1
fi
if [ -n "$floor_out" ]; then
  # shellcheck disable=SC2086
  set -- $floor_out
  awk -v c="$((cpu1 - cpu0))" -v a="$appended" -v w="$wc_cpu" -v s="$size" -v fc="$1" -v fb="$2" 'BEGIN {
    if (fb <= 0) exit 1
    v = c / 1e9 / a; r = w / s; if (r <= 0) r = 1e-12; f = fc / 1e9 / fb
    printf "follow_floor_vs_wc: %.2f (a read and a count a frame alone; %.3f s per GiB)\n", f / r, f * 2^30
    printf "follow_cpu_vs_floor: %.2f\n", v / f }'
fi
exit $status
