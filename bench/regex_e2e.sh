#!/usr/bin/env bash
# VIEW's patterns and hit list end to end in a real terminal (tmux, 80 x 25),
# on a 4 GiB log of LF lines, warm, each figure against its reference
# measured in the same rounds:
#   regex_search_4g_vs_rg: a search for an absent pattern with a required
#     literal (ERR[0-9]{4}x), from the Text Search dialog until the error box
#     shows, less the same on a 1 KiB file (the box's opening animation),
#     against `rg -c` of it; on all cores and with VIEW and rg both under
#     `taskset -c 0,1` (_2cores); `grep -E -c` is reported beside it;
#   regex_noliteral_4g_vs_rg: the same for [0-9]{3}-[0-9]{4}z, all cores;
#   hitlist_4g_vs_grep: `&` after a search for a text on about one line in
#     44 ("in ms"), until the hit list's title gives its last count, against
#     `grep -c` of the text;
#   hitlist_peak_rss_mib: VIEW's peak resident memory (VmHWM) after the hit
#     list of a text on 10.8 million lines ("cache") is full.
# Each ratio is the median of REGEX_BENCH_RUNS rounds (3), with its range.
# Usage: bench/regex_e2e.sh BUILD_DIR. The data is made in /tmp and removed.
set -u
build=${1:-build}
view="$build/view/view"
if [ ! -x "$view" ]; then
  echo "regex_e2e: $view is not built" >&2
  exit 1
fi
for tool in tmux rg grep taskset; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "regex_e2e: $tool is not installed; skipped"
    exit 0
  fi
done
view=$(cd "$(dirname "$view")" && pwd)/view
runs=${REGEX_BENCH_RUNS:-3}
dir=$(mktemp -d /tmp/regex-bench-XXXXXX)
sock="regex-bench-$$"
fifo="$dir/pause"
mkfifo "$fifo"
cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

bench_name=regex_e2e
# shellcheck source=bench/e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
# The same with the output to a file: GNU grep with its output on
# /dev/null stops at the first match.
time_cmd_out() {
  local t0
  t0=$(now)
  "$@" >"$dir/out" 2>&1
  echo $(($(now) - t0))
}

# The log, as bench/view_e2e.sh has it (make_log).
log="$dir/log4g"
make_log "$log"
head -c 1024 "$log" >"$dir/small.txt"

# The search dialog: the text, "ignore Case" cleared and "regular eXpression"
# ticked (PATTERN=1), then Enter; nanoseconds until the error box.
view_search() {
  local file=$1 cpus=$2 text=$3 t
  start_view "$file" "$view" "$cpus"
  wait_for "Line:    1 " 60 || return 1
  tmux -L "$sock" send-keys -t bench S
  wait_for "ignore Case" 30 || return 1
  tmux -L "$sock" send-keys -t bench -l "$text"
  tmux -L "$sock" send-keys -t bench Tab Space Down Down Space
  wait_for "[X] regular eXpression" 30 || return 1
  wait_for "[ ] ignore Case" 30 || return 1
  t=$(time_key Enter "Process!" 120 busy) || return 1
  echo "$t"
}
# A search for the text, then `&` until the list's title gives count.
view_hitlist() {
  local text=$1 count=$2
  start_view "$log"
  wait_for "Line:    1 " 60 || return 1
  tmux -L "$sock" send-keys -t bench S
  wait_for "ignore Case" 30 || return 1
  tmux -L "$sock" send-keys -t bench -l "$text"
  tmux -L "$sock" send-keys -t bench Enter
  wait_for "$text" 60 || return 1
  sleep 0.3
  time_key "&" "Lines with a hit: $count " 300
}

status=0
declare -A pairs
cores=$(nproc --all)
own_cpus=$(taskset -pc $$ | awk '{ print $NF }')
for cpus in "" "0,1"; do
  tag=""
  if [ -n "$cpus" ]; then
    tag="_2cores"
    [ "$cores" -gt 2 ] && [ "$own_cpus" = "0-$((cores - 1))" ] && taskset -pc "2-$((cores - 1))" $$ >/dev/null
  fi
  for _ in $(seq "$runs"); do
    for case in lit nolit; do
      [ "$case" = nolit ] && [ -n "$cpus" ] && continue
      pattern='ERR[0-9]{4}x'
      [ "$case" = nolit ] && pattern='[0-9]{3}-[0-9]{4}z'
      r=$(time_cmd on_cpus "$cpus" rg -c "$pattern" "$log")
      g=$(time_cmd_out on_cpus "$cpus" grep -E -c "$pattern" "$log")
      f=$(view_search "$log" "$cpus" "$pattern") || status=1
      stop_view
      f0=$(view_search "$dir/small.txt" "$cpus" "$pattern") || status=1
      stop_view
      if [ -n "${f:-}" ] && [ -n "${f0:-}" ]; then
        pairs[$case$tag]+="$((f - f0)) $r "
        pairs[${case}grep$tag]+="$((f - f0)) $g "
      fi
    done
  done
done
taskset -pc "$own_cpus" $$ >/dev/null
if [ "$(rg -c 'ERR[0-9]{4}x|[0-9]{3}-[0-9]{4}z' "$log")" != "" ]; then
  echo "regex_e2e: the log holds a pattern meant to be absent" >&2
  status=1
fi

text="in ms"
count=$(grep -c -F "$text" "$log")
for _ in $(seq "$runs"); do
  g=$(time_cmd_out grep -c -F "$text" "$log")
  h=$(view_hitlist "$text" "$count") || status=1
  stop_view
  [ -n "${h:-}" ] && pairs[hitlist]+="$h $g "
done

# The peak memory of a list of some 10 million lines.
many="cache"
many_count=$(grep -c -F "$many" "$log")
rss=""
if view_hitlist "$many" "$many_count" >/dev/null; then
  pid=$(tmux -L "$sock" display-message -p -t bench '#{pane_pid}')
  rss=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
fi
stop_view

report regex_search_4g_vs_rg 0.5 "${pairs[lit]:-}" "rg -c, $(nproc) cores" || status=1
report regex_search_4g_vs_rg_2cores 1.0 "${pairs[lit_2cores]:-}" "rg -c, taskset -c 0,1" || status=1
report regex_search_4g_vs_grep - "${pairs[litgrep]:-}" "grep -E -c, $(nproc) cores"
report regex_search_4g_vs_grep_2cores - "${pairs[litgrep_2cores]:-}" "grep -E -c, taskset -c 0,1"
report regex_noliteral_4g_vs_rg 1.0 "${pairs[nolit]:-}" "rg -c, $(nproc) cores" || status=1
report hitlist_4g_vs_grep 0.5 "${pairs[hitlist]:-}" "grep -c, $count lines" || status=1
if [ -n "$rss" ]; then
  printf 'hitlist_peak_rss_mib: %s (target <= 64; %s lines)\n' "$rss" "$many_count"
  awk -v r="$rss" 'BEGIN { exit !(r <= 64) }' || status=1
else
  status=1
fi
exit $status
