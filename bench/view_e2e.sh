#!/usr/bin/env bash
# VIEW end to end in a real terminal (tmux, 80 x 25), warm cache, one run:
#   view_open_1g_vs_1k: the time until the first screen of a 1 GiB text file
#     is shown, against the same for a 1 KiB file;
#   view_end_vs_wc: Ctrl-PgDn on the 1 GiB file until the last page shows
#     with its line number, against `wc -l` on the same file;
#   view_end_4g_vs_wc: the same on a 4 GiB text file;
#   longline_open_vs_wc: the first screen of a 1 GiB file without line ends,
#     less that of the 1 KiB file (the opening animation), against `wc -l`
#     on it.
# With VIEW_BENCH_16G=1 it also reports the times on a sparse 16 GiB file
# without line ends (its first screen, Alt-H to hex and back) and on one that
# starts with 30 short lines (Ctrl-PgDn), next to `wc -l` on it.
# Usage: bench/view_e2e.sh BUILD_DIR. The data is made in /dev/shm where it
# has room, else under /tmp, and removed.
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

# 7 GiB of data: in memory where there is room for it.
base=/tmp
if [ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((8 * 1024 * 1024)) ]; then
  base=/dev/shm
fi
dir=$(mktemp -d "$base/view-bench-XXXXXX")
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
for _ in 1 2 3 4; do cat "$dir/big.txt"; done >"$dir/big4.txt"
head -c $((1024 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$dir/longline.txt"
lines=$((16384 * 1024))
# The window shows 22 rows; the last page's top line is the count (one more
# than the lines, the empty line after the final CR LF) less 21.
last_top=$((lines + 1 - 21))

now() { date +%s%N; }
screen() { tmux -L "$sock" capture-pane -p -t bench 2>/dev/null; }
# Polls the screen until it holds the text and no busy notice; 0 on
# success, 1 at the deadline.
wait_for() {
  local text=$1 deadline=$(($(now) + ${2:-60} * 1000000000)) s
  while [ "$(now)" -lt "$deadline" ]; do
    s=$(screen)
    if grep -qF -- "$text" <<<"$s" && ! grep -qF "working" <<<"$s"; then return 0; fi
  done
  return 1
}
# The same until the text is gone.
wait_gone() {
  local text=$1 deadline=$(($(now) + ${2:-60} * 1000000000)) s
  while [ "$(now)" -lt "$deadline" ]; do
    s=$(screen)
    if ! grep -qF -- "$text" <<<"$s" && ! grep -qF "working" <<<"$s"; then return 0; fi
  done
  return 1
}
# Nanoseconds from sending the key to the screen that holds the text.
time_key() {
  local t0
  t0=$(now)
  tmux -L "$sock" send-keys -t bench "$1"
  if wait_for "$2" "${3:-120}"; then
    echo $(($(now) - t0))
  else
    echo "view_e2e: no screen with \"$2\" after $1" >&2
    screen >&2
    return 1
  fi
}
# Nanoseconds that `wc -l` takes on the file.
time_wc() {
  local t0
  t0=$(now)
  wc -l <"$1" >/dev/null
  echo $(($(now) - t0))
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
  if ! wait_for "Line:    1 " "${2:-30}"; then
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

# Ctrl-PgDn on 4 GiB.
cat "$dir/big4.txt" >/dev/null
end4_ns=""
time_open "$dir/big4.txt" >/dev/null || status=1
last_top4=$((4 * lines + 1 - 21))
end4_ns=$(time_key C-NPage "Line: $last_top4 ") || status=1
stop_view
wc4_ns=$(time_wc "$dir/big4.txt")

# The first screen of a 1 GiB line.
cat "$dir/longline.txt" >/dev/null
long=$(time_open "$dir/longline.txt") || status=1
stop_view
wclong_ns=$(time_wc "$dir/longline.txt")
rm -f "$dir/big4.txt" "$dir/longline.txt"

if [ -n "${small:-}" ] && [ -n "${big:-}" ]; then
  awk -v b="$big" -v s="$small" 'BEGIN { printf "view_open_1g_vs_1k: %.2f (target <= 1.5; %.0f ms vs %.0f ms)\n", b / s, b / 1e6, s / 1e6 }'
fi
if [ -n "$end_ns" ]; then
  awk -v e="$end_ns" -v w="$wc_ns" 'BEGIN { printf "view_end_vs_wc: %.2f (target <= 2.5; %.0f ms vs %.0f ms)\n", e / w, e / 1e6, w / 1e6 }'
fi
if [ -n "$end4_ns" ]; then
  awk -v e="$end4_ns" -v w="$wc4_ns" 'BEGIN { printf "view_end_4g_vs_wc: %.2f (target <= 1.0; %.0f ms vs %.0f ms)\n", e / w, e / 1e6, w / 1e6; exit !(e / w <= 1.0) }' || status=1
fi
if [ -n "${long:-}" ] && [ -n "${small:-}" ]; then
  awk -v l="$long" -v s="$small" -v w="$wclong_ns" 'BEGIN { printf "longline_open_vs_wc: %.2f (target <= 1.5; %.0f ms less %.0f ms vs %.0f ms)\n", (l - s) / w, l / 1e6, s / 1e6, w / 1e6; exit !((l - s) / w <= 1.5) }' || status=1
fi

# The 16 GiB files: times only.
if [ "${VIEW_BENCH_16G:-0}" = 1 ]; then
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
  awk -v o="$open16" -v s="$small" -v h="$tohex" -v b="${back:-0}" -v e="$end16" -v w="$wc16" 'BEGIN {
    printf "view_16g_first_screen_ms: %.0f (less the opening %.0f ms)\n", o / 1e6, s / 1e6
    printf "view_16g_alt_h_to_hex_ms: %.0f\nview_16g_alt_h_to_text_ms: %.0f\n", h / 1e6, b / 1e6
    printf "view_16g_end_ms: %.0f\nwc_16g_ms: %.0f\n", e / 1e6, w / 1e6 }'
  rm -f "$dir/zero16g" "$dir/lines16g"
fi
exit $status
