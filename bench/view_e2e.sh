#!/usr/bin/env bash
# VIEW end to end in a real terminal (tmux, 80 x 25), each figure against its
# reference measured in the same run:
#   view_open_1g_vs_1k: the time until the first screen of a 1 GiB text file
#     is shown, against the same for a 1 KiB file (warm cache);
#   view_end_vs_wc: Ctrl-PgDn on the 1 GiB file until the last page shows
#     with its line number, against `wc -l` on the same file;
#   longline_open_vs_wc: the first screen of a 1 GiB file without line ends,
#     less that of the 1 KiB file (the opening animation), against `wc -l`
#     on it.
# On a 4 GiB log of LF lines, warm, on all cores and again with VIEW and its
# reference both under `taskset -c 0,1` (the _2cores figures):
#   view_end_4g_vs_wc: Ctrl-PgDn until the last page's line number shows,
#     against `wc -l`;
#   view_search_4g_vs_rg: a search for a text the file lacks, from the Text
#     Search dialog until the error box shows, less the same on a 1 KiB
#     file (the box's opening animation), against `rg -F -c`;
#   view_search_u_4g_vs_rg_i: the same ignoring case, against `rg -F -i -c`.
# And on the same log cold (that file alone evicted from the page cache
# before each run, with `dd iflag=nocache count=0`; never the whole cache):
#   view_end_cold_vs_dd: Ctrl-PgDn against one `dd bs=1M` of the file.
# Each of these is the median of VIEW_BENCH_RUNS rounds (3), reference and
# VIEW alternately; the range of the rounds' ratios follows it. With
# VIEW_BENCH_BEFORE=path/to/another/view, that program is measured in the
# same rounds too (the _before figures), to compare two builds in one run.
# VIEW_BENCH_ONLY=log measures only the 4 GiB log.
#
# With VIEW_BENCH_16G=1 it also reports the times on a sparse 16 GiB file
# without line ends (its first screen, Alt-H to hex and back) and on one that
# starts with 30 short lines (Ctrl-PgDn), next to `wc -l` on it.
# Usage: bench/view_e2e.sh BUILD_DIR. The 1 GiB and 16 GiB data is made in
# /dev/shm where it has room, else under /tmp. The log lives under /tmp, on
# the disk's file system as users' logs do, warm in the page cache for the
# warm figures and evicted for the cold one: a file on tmpfs is read a page
# at a time, slower for every reader and for VIEW most, since the kernel's
# copy is nearly all of its time. All is removed at the end.
set -u
build=${1:-build}
view="$build/view/view"
if [ ! -x "$view" ]; then
  echo "view_e2e: $view is not built" >&2
  exit 1
fi
if ! command -v tmux >/dev/null 2>&1; then
  echo "view_e2e: tmux is not installed; skipped"
  exit 0
fi
view=$(cd "$(dirname "$view")" && pwd)/view
before=${VIEW_BENCH_BEFORE:-}
runs=${VIEW_BENCH_RUNS:-3}
only=${VIEW_BENCH_ONLY:-}

base=/tmp
if [ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((3 * 1024 * 1024)) ]; then
  base=/dev/shm
fi
dir=$(mktemp -d "$base/view-bench-XXXXXX")
logdir=$(mktemp -d /tmp/view-bench-log-XXXXXX)
sock="view-bench-$$"
fifo="$dir/pause"
mkfifo "$fifo"
cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$dir" "$logdir"
}
trap cleanup EXIT

bench_name=view_e2e
# shellcheck source=bench/e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
time_wc() { time_cmd wc -l "$1"; }

status=0

if [ "$only" != log ]; then
  # Lines of 64 bytes ending in CR LF: 16 make the 1 KiB file, 16,384 one
  # MiB, 1,024 MiB the 1 GiB file.
  awk 'BEGIN { for (i = 1; i <= 16384; i++) printf "line %08d of the benchmark text, padded to sixty-four bytes\r\n", i }' \
    >"$dir/chunk"
  head -c 1024 "$dir/chunk" >"$dir/small.txt"
  for _ in $(seq 1024); do cat "$dir/chunk"; done >"$dir/big.txt"
  rm -f "$dir/chunk"
  head -c $((1024 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$dir/longline.txt"
  lines=$((16384 * 1024))
  # The window shows 22 rows; the last page's top line is the count (one
  # more than the lines, the empty line after the final CR LF) less 21.
  last_top=$((lines + 1 - 21))

  cat "$dir/big.txt" >/dev/null # warm the cache
  # One untimed round first, so that the program and the data are in memory.
  time_open "$dir/small.txt" >/dev/null && stop_view
  time_open "$dir/big.txt" >/dev/null && stop_view

  small=$(time_open "$dir/small.txt") || status=1
  stop_view
  big=$(time_open "$dir/big.txt") || status=1

  end_ns=""
  if [ $status -eq 0 ]; then
    end_ns=$(time_key C-NPage "Line: $last_top ") || status=1
  fi
  stop_view

  t0=$(now)
  counted=$(wc -l <"$dir/big.txt")
  wc_ns=$(($(now) - t0))
  if [ "$counted" -ne "$lines" ]; then
    echo "view_e2e: wc -l counted $counted lines, not $lines" >&2
    status=1
  fi

  # The first screen of a 1 GiB line.
  cat "$dir/longline.txt" >/dev/null
  long=$(time_open "$dir/longline.txt") || status=1
  stop_view
  wclong_ns=$(time_wc "$dir/longline.txt")
  rm -f "$dir/big.txt" "$dir/longline.txt"

  if [ -n "${small:-}" ] && [ -n "${big:-}" ]; then
    awk -v b="$big" -v s="$small" 'BEGIN { printf "view_open_1g_vs_1k: %.2f (target <= 1.5; %.0f ms vs %.0f ms)\n", b / s, b / 1e6, s / 1e6 }'
  fi
  if [ -n "$end_ns" ]; then
    awk -v e="$end_ns" -v w="$wc_ns" 'BEGIN { printf "view_end_vs_wc: %.2f (target <= 2.5; %.0f ms vs %.0f ms)\n", e / w, e / 1e6, w / 1e6 }'
  fi
  if [ -n "${long:-}" ] && [ -n "${small:-}" ]; then
    awk -v l="$long" -v s="$small" -v w="$wclong_ns" 'BEGIN { printf "longline_open_vs_wc: %.2f (target <= 1.5; %.0f ms less %.0f ms vs %.0f ms)\n", (l - s) / w, l / 1e6, s / 1e6, w / 1e6; exit !((l - s) / w <= 1.5) }' || status=1
  fi
fi

# The 4 GiB log (make_log).
log="$logdir/log4g"
make_log "$log"
log_lines=$(wc -l <"$log")
head -c 1024 "$log" >"$logdir/small.txt"
# The count is the lines and the empty line after the final LF.
log_top=$((log_lines + 1 - 21))
absent="connection reset by peer"

programs=("$view")
[ -n "$before" ] && programs+=("$before")
suffix() { [ "$1" = "$view" ] && echo "" || echo "_before"; }

# Ctrl-PgDn on the log in PROGRAM under CPUS (empty: all); nanoseconds.
view_end() {
  time_open "$log" 60 "$1" "$2" >/dev/null || return 1
  time_key C-NPage "Line: $log_top " 120 || return 1
}
# A search for the absent text in FILE with PROGRAM under CPUS; CASE "u"
# ignores case. The dialog opens with ignore Case set; Tab goes to it,
# Space clears it.
view_search() {
  local t
  time_open "$1" 60 "$2" "$3" >/dev/null || return 1
  tmux -L "$sock" send-keys -t bench S
  wait_for "[X] ignore Case" 30 || return 1
  tmux -L "$sock" send-keys -t bench -l "$absent"
  if [ "$4" != u ]; then
    tmux -L "$sock" send-keys -t bench Tab Space
    wait_for "[ ] ignore Case" 30 || return 1
  fi
  # The not-found error box, over the busy title.
  t=$(time_key Enter "Process!" 120 busy) || return 1
  echo "$t"
}

# Under taskset -c 0,1 the harness (this script, tmux and its polling)
# keeps off cores 0 and 1, which VIEW and its reference have alone.
cores=$(nproc --all)
own_cpus=$(taskset -pc $$ | awk '{ print $NF }')
declare -A pairs
for cpus in "" "0,1"; do
  tag=""
  if [ -n "$cpus" ]; then
    tag="_2cores"
    [ "$cores" -gt 2 ] && [ "$own_cpus" = "0-$((cores - 1))" ] && taskset -pc "2-$((cores - 1))" $$ >/dev/null
  fi
  for _ in $(seq "$runs"); do
    for p in "${programs[@]}"; do
      s=$(suffix "$p")
      w=$(time_cmd on_cpus "$cpus" wc -l "$log")
      e=$(view_end "$p" "$cpus") || status=1
      stop_view
      pairs[end$tag$s]+="${e:-} $w "
      for u in "" u; do
        # The search's time less that of the same search in a small file:
        # the error box's opening animation.
        r=$(time_cmd on_cpus "$cpus" rg -F ${u:+-i} -c "$absent" "$log")
        f=$(view_search "$log" "$p" "$cpus" "$u") || status=1
        stop_view
        f0=$(view_search "$logdir/small.txt" "$p" "$cpus" "$u") || status=1
        stop_view
        [ -n "${f:-}" ] && [ -n "${f0:-}" ] && pairs[search$u$tag$s]+="$((f - f0)) $r "
      done
    done
  done
done
taskset -pc "$own_cpus" $$ >/dev/null
if [ "$(on_cpus "" rg -F -c "$absent" "$log")" != "" ]; then
  echo "view_e2e: the log holds \"$absent\"" >&2
  status=1
fi

# Cold: the log evicted from the page cache before each run.
evict() { dd if="$1" iflag=nocache count=0 status=none; }
for _ in $(seq "$runs"); do
  for p in "${programs[@]}"; do
    s=$(suffix "$p")
    evict "$log"
    d=$(time_cmd dd if="$log" of=/dev/null bs=1M)
    start_view "$log" "$p"
    wait_for "Line:    1 " 60 || status=1
    evict "$log"
    e=$(time_key C-NPage "Line: $log_top " 300) || status=1
    stop_view
    pairs[cold$s]+="${e:-} $d "
  done
done
rm -f "$log"

for p in "${programs[@]}"; do
  s=$(suffix "$p")
  t() { [ -z "$s" ] && echo "$1" || echo -; }
  report "view_end_4g_vs_wc$s" "$(t 0.15)" "${pairs[end$s]}" "wc -l, $(nproc) cores" || status=1
  report "view_end_4g_vs_wc_2cores$s" "$(t 0.5)" "${pairs[end_2cores$s]}" "wc -l, taskset -c 0,1" || status=1
  report "view_search_4g_vs_rg$s" "$(t 0.3)" "${pairs[search$s]}" "rg -F -c, $(nproc) cores" || status=1
  report "view_search_4g_vs_rg_2cores$s" "$(t 1.0)" "${pairs[search_2cores$s]}" "rg -F -c, taskset -c 0,1" || status=1
  report "view_search_u_4g_vs_rg_i$s" "$(t 0.3)" "${pairs[searchu$s]}" "rg -F -i -c, $(nproc) cores" || status=1
  report "view_search_u_4g_vs_rg_i_2cores$s" "$(t 1.0)" "${pairs[searchu_2cores$s]}" "rg -F -i -c, taskset -c 0,1" || status=1
  report "view_end_cold_vs_dd$s" "$(t 0.8)" "${pairs[cold$s]}" "dd bs=1M, cold" || status=1
done

# The 16 GiB files: times only.
if [ "${VIEW_BENCH_16G:-0}" = 1 ]; then
  printf 'a small file\r\n' >"$dir/small16g.txt"
  small=$(time_open "$dir/small16g.txt") || status=1
  stop_view
  size=$((16 * 1024 * 1024 * 1024))
  truncate -s "$size" "$dir/zero16g"
  awk 'BEGIN { for (i = 1; i <= 30; i++) printf "line %02d\r\n", i }' >"$dir/lines16g"
  truncate -s "$size" "$dir/lines16g"
  open16=$(time_open "$dir/zero16g" 300) || status=1
  tohex=$(time_key M-h "00000000 ") || status=1
  t0=$(now)
  tmux -L "$sock" send-keys -t bench M-h
  if wait_gone "00000000 " 300; then back=$(($(now) - t0)); else status=1; fi
  stop_view
  time_open "$dir/lines16g" 300 >/dev/null || status=1
  # 32 lines by the count (30 line ends and the line at LastPos): the last
  # page's top is line 11.
  end16=$(time_key C-NPage "Line:   11 " 300) || status=1
  stop_view
  wc16=$(time_wc "$dir/zero16g")
  awk -v o="$open16" -v s="${small:-0}" -v h="$tohex" -v b="${back:-0}" -v e="$end16" -v w="$wc16" 'BEGIN {
    printf "view_16g_first_screen_ms: %.0f (less the opening %.0f ms)\n", o / 1e6, s / 1e6
    printf "view_16g_alt_h_to_hex_ms: %.0f\nview_16g_alt_h_to_text_ms: %.0f\n", h / 1e6, b / 1e6
    printf "view_16g_end_ms: %.0f\nwc_16g_ms: %.0f\n", e / 1e6, w / 1e6 }'
  rm -f "$dir/zero16g" "$dir/lines16g"
fi
exit $status
