#!/usr/bin/env bash
# VIEW paging through a 1 GiB file of mixed scripts (Latin with diacritics,
# Greek, Cyrillic, CJK, emoji) in a real terminal of 200 x 50 (tmux): the
# time of 500 PgDn, sent at once, until the page they lead to shows, and the
# bytes VIEW sends to the terminal for them (tmux pipe-pane), both per page;
# then 50 PgDn one at a time, each waited for until its page shows, so every
# page is drawn: the bytes of a whole page (and the time, with the polling's
# own delay in it). Each is set against the pages' own text written whole
# into the same terminal (`cat`), the least a program that shows every
# page in full must send: the time of the 500 pages' text until its last
# line shows, and the bytes of the 50 pages' text, per page.
# Usage: bench/view_pages_e2e.sh BUILD_DIR. The data is made under /tmp and
# removed at the end.
set -u
build=${1:-build}
view="$build/view/view"
if [ ! -x "$view" ]; then
  echo "view_pages_e2e: $view is not built" >&2
  exit 1
fi
if ! command -v tmux >/dev/null 2>&1; then
  echo "view_pages_e2e: tmux is not installed; skipped"
  exit 0
fi
view=$(cd "$(dirname "$view")" && pwd)/view
dir=$(mktemp -d /tmp/view-pages-XXXXXX)
sock="view-pages-$$"
cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

# A block of 1 MiB of mixed lines, repeated to 1 GiB.
block="$dir/block"
: >"$block"
n=0
while [ "$(stat -c %s "$block")" -lt $((1024 * 1024)) ]; do
  n=$((n + 1))
  printf 'Zażółć gęślą jaźń %d — Καλημέρα κόσμε — Привет мир — 日本語のテキストと漢字 — emoji 😀 and é — Größe\n' "$n" >>"$block"
  printf 'plain ASCII line %d with some words to fill the row a little further than the rest of it\n' "$n" >>"$block"
done
truncate -s $((1024 * 1024)) "$block"
file="$dir/mixed.txt"
for _ in $(seq 1024); do cat "$block"; done >"$file"

now() { date +%s%N; }
screen() { tmux -L "$sock" capture-pane -p -t v; }
wait_for() {  # text, timeout in seconds
  local deadline=$(($(now) + $2 * 1000000000))
  while [ "$(now)" -lt "$deadline" ]; do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.01
  done
  return 1
}

tmux -L "$sock" new-session -d -s v -x 200 -y 50 "$view $file"
wait_for "F1 Help" 10 || { echo "view_pages_e2e: VIEW did not start" >&2; exit 1; }
# One page first: how many lines a PgDn moves.
tmux -L "$sock" send-keys -t v NPage
wait_for "Line:    1 " 1 && sleep 0.5
first=$(screen | grep -o 'Line: *[0-9]*' | grep -o '[0-9]*$')
page=$((first - 1))
out="$dir/out"
tmux -L "$sock" pipe-pane -t v -O "cat >>$out"
sleep 0.2
start=$(now)
tmux -L "$sock" send-keys -t v -N 500 NPage
target=$((first + 500 * page))
wait_for "Line: $(printf '%5d' $target) " 120 || { echo "view_pages_e2e: the page did not show" >&2; exit 1; }
end=$(now)
view_ns=$((end - start))
sleep 0.3
tmux -L "$sock" pipe-pane -t v
bytes=$(stat -c %s "$out")
awk -v ns=$((end - start)) -v b="$bytes" 'BEGIN {
  printf "view_pgdn_200x50_time_per_page: %.2f ms (500 pages sent at once, %.2f s)\n", ns / 500 / 1e6, ns / 1e9
  printf "view_pgdn_200x50_bytes_per_page: %.0f (500 pages sent at once, %d bytes)\n", b / 500, b
}'
out1="$dir/out1"
tmux -L "$sock" pipe-pane -t v -O "cat >>$out1"
sleep 0.2
start=$(now)
each_from=$((target + page))
for _ in $(seq 50); do
  target=$((target + page))
  tmux -L "$sock" send-keys -t v NPage
  wait_for "Line: $(printf '%5d' $target) " 30 || { echo "view_pages_e2e: a page did not show" >&2; exit 1; }
done
end=$(now)
sleep 0.3
tmux -L "$sock" pipe-pane -t v
bytes=$(stat -c %s "$out1")
awk -v ns=$((end - start)) -v b="$bytes" 'BEGIN {
  printf "view_pgdn_200x50_each_time_per_page: %.2f ms (50 pages one by one, polling included)\n", ns / 50 / 1e6
  printf "view_pgdn_200x50_each_bytes_per_page: %.0f (50 pages one by one)\n", b / 50
}'
each_bytes=$bytes
tmux -L "$sock" kill-server >/dev/null 2>&1

# The reference: the pages' text, `cat` into a terminal of the same size.
# The 500 pages start at line `first`, the 50 at `each_from`.
sed -n "${first},$((first + 500 * page - 1))p" "$file" >"$dir/pages500"
printf 'END OF THE PAGES\n' >>"$dir/pages500"
sed -n "${each_from},$((each_from + 50 * page - 1))p" "$file" >"$dir/pages50"
text_bytes=$(stat -c %s "$dir/pages50")
cat "$dir/pages500" >/dev/null
start=$(now)
tmux -L "$sock" new-session -d -s v -x 200 -y 50 "cat $dir/pages500; sleep 60"
wait_for "END OF THE PAGES" 120 || { echo "view_pages_e2e: cat did not end" >&2; exit 1; }
end=$(now)
cat_ns=$((end - start))
awk -v v="$view_ns" -v c="$cat_ns" -v b="$each_bytes" -v t="$text_bytes" 'BEGIN {
  printf "view_pgdn_200x50_time_vs_cat: %.2f (%.2f ms against %.2f ms a page, the pages'"'"' text by cat)\n", v / c, v / 500 / 1e6, c / 500 / 1e6
  printf "view_pgdn_200x50_bytes_vs_text: %.2f (%.0f against %.0f bytes a page, the pages'"'"' text)\n", b / t, b / 50, t / 50
}'
