#!/usr/bin/env bash
# VIEW end to end in a real terminal (tmux, 80 x 25), warm cache, one run:
#   view_open_1g_vs_1k: the time until the first screen of a 1 GiB text file
#     is shown, against the same for a 1 KiB file;
#   view_end_vs_wc: Ctrl-PgDn on the 1 GiB file until the last page shows
#     with its line number, against `wc -l` on the same file.
# Usage: bench/view_e2e.sh BUILD_DIR. The data is made under /tmp and removed.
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

dir=$(mktemp -d /tmp/view-bench-XXXXXX)
sock="view-bench-$$"
cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

# Lines of 64 bytes ending in CR LF: 16 make the 1 KiB file, 16,384 one MiB,
# 1,024 MiB the 1 GiB file.
awk 'BEGIN { for (i = 1; i <= 16384; i++) printf "line %08d of the benchmark text, padded to sixty-four bytes\r\n", i }' \
  >"$dir/chunk"
head -c 1024 "$dir/chunk" >"$dir/small.txt"
for _ in $(seq 1024); do cat "$dir/chunk"; done >"$dir/big.txt"
rm -f "$dir/chunk"
lines=$((16384 * 1024))
# The window shows 22 rows; the last page's top line is the count (one more
# than the lines, the empty line after the final CR LF) less 21.
last_top=$((lines + 1 - 21))

now() { date +%s%N; }
screen() { tmux -L "$sock" capture-pane -p -t bench 2>/dev/null; }
# Polls the screen until it holds the text; 0 on success, 1 at the deadline.
wait_for() {
  local text=$1 deadline=$(($(now) + ${2:-60} * 1000000000))
  while [ "$(now)" -lt "$deadline" ]; do
    if screen | grep -qF -- "$text"; then return 0; fi
  done
  return 1
}
start_view() {
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s bench \
    "exec env TERM=xterm-256color $view $1"
}
stop_view() {
  tmux -L "$sock" send-keys -t bench Escape
  sleep 0.3
  tmux -L "$sock" kill-server >/dev/null 2>&1
}
# Nanoseconds from starting VIEW on the file to its first screen.
time_open() {
  local t0 t1
  t0=$(now)
  start_view "$1"
  if ! wait_for "Line:    1 " 30; then
    echo "view_e2e: no first screen for $1" >&2
    screen >&2
    return 1
  fi
  t1=$(now)
  echo $((t1 - t0))
}

status=0
cat "$dir/big.txt" >/dev/null  # warm the cache
# One untimed round first, so that the program and the data are in memory.
time_open "$dir/small.txt" >/dev/null && stop_view
time_open "$dir/big.txt" >/dev/null && stop_view

small=$(time_open "$dir/small.txt") || status=1
stop_view
big=$(time_open "$dir/big.txt") || status=1

end_ns=""
if [ $status -eq 0 ]; then
  t0=$(now)
  tmux -L "$sock" send-keys -t bench C-NPage
  if wait_for "Line: $last_top " 120; then
    end_ns=$(($(now) - t0))
  else
    echo "view_e2e: the last page did not show line $last_top" >&2
    screen >&2
    status=1
  fi
fi
stop_view

t0=$(now)
counted=$(wc -l <"$dir/big.txt")
wc_ns=$(($(now) - t0))
if [ "$counted" -ne "$lines" ]; then
  echo "view_e2e: wc -l counted $counted lines, not $lines" >&2
  status=1
fi

if [ -n "${small:-}" ] && [ -n "${big:-}" ]; then
  awk -v b="$big" -v s="$small" 'BEGIN { printf "view_open_1g_vs_1k: %.2f (target <= 1.5; %.0f ms vs %.0f ms)\n", b / s, b / 1e6, s / 1e6 }'
fi
if [ -n "$end_ns" ]; then
  awk -v e="$end_ns" -v w="$wc_ns" 'BEGIN { printf "view_end_vs_wc: %.2f (target <= 2.5; %.0f ms vs %.0f ms)\n", e / w, e / 1e6, w / 1e6 }'
fi
exit $status
