#!/usr/bin/env bash
# VIEW's search in a decoded UTF-8 file end to end (tmux, 80 x 25), on 1 GiB
# of LF lines of mixed scripts (Latin with Polish letters, Greek, Cyrillic,
# ASCII), warm, on all cores and again with VIEW and its reference both
# under `taskset -c 0,1` (the _2cores figures). Each search is for a text the
# file lacks, from the Text Search dialog until the error box shows, less
# the same on a 1 KiB file (the box's opening animation):
#   utf8_search_1g_vs_rg: case kept, against `rg -F -c`;
#   utf8_search_u_1g_vs_rg_i: "ignore Case", a text whose cases the byte
#     search holds ("ŁÓDŹ-ZAMYŚLONA"), against `rg -F -i -c`;
#   utf8_search_u_fold_1g_vs_rg_i: "ignore Case", a text with letters of
#     more than two cases, which the pattern engine matches ("ΣΠΊΤΙ
#     ΚΛΕΙΣΤΌ"), against `rg -F -i -c`.
# Each is the median of SEARCH_BENCH_RUNS rounds (3), with the range of the
# rounds' ratios after it. Usage: bench/search_scripts_e2e.sh BUILD_DIR. The
# data is made in /dev/shm where it has room, else under /tmp, and removed
# at the end.
set -u
build=${1:-build}
view="$build/view/view"
if [ ! -x "$view" ]; then
  echo "search_scripts_e2e: $view is not built" >&2
  exit 1
fi
for tool in tmux rg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "search_scripts_e2e: $tool is not installed; skipped"
    exit 0
  fi
done
view=$(cd "$(dirname "$view")" && pwd)/view
runs=${SEARCH_BENCH_RUNS:-3}
base=/tmp
if [ -d /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt $((3 * 1024 * 1024)) ]; then
  base=/dev/shm
fi
dir=$(mktemp -d "$base/search-bench-XXXXXX")
sock="search-bench-$$"
cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT

bench_name=search_scripts_e2e
fifo="$dir/pause"
mkfifo "$fifo"
# shellcheck source=bench/e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"
# view_search FILE CPUS TEXT CASE: nanoseconds from Enter to the not-found
# box; CASE "u" keeps "ignore Case" ticked.
view_search() {
  local t0
  start_view "$1" "$view" "$2"
  wait_for "Line:    1 " 60 || return 1
  tmux -L "$sock" send-keys -t bench S
  wait_for "[X] ignore Case" 30 || return 1
  tmux -L "$sock" send-keys -t bench -l "$3"
  if [ "$4" != u ]; then
    tmux -L "$sock" send-keys -t bench Tab Space
    wait_for "[ ] ignore Case" 30 || return 1
  fi
  t0=$(now)
  tmux -L "$sock" send-keys -t bench Enter
  if ! wait_for "Process!" 120 busy; then
    echo "search_scripts_e2e: no not-found box for \"$3\"" >&2
    screen >&2
    return 1
  fi
  echo $(($(now) - t0))
}

file="$dir/scripts.txt"
awk 'BEGIN {
  srand(11)
  nw = split("Zażółć gęślą jaźń łódź Kraków źródło Καλημέρα κόσμε λόγος θάλασσα " \
             "Привет мир работа сервер ошибка connection started user request " \
             "handled 200 ms ĄĆĘŁŃÓŚŹŻ ΑΒΓΔ ЖЗИК Straße Müller", w, " ")
  for (i = 1; i <= 400000; i++) {
    n = 4 + int(rand() * 12); s = ""
    for (k = 0; k < n; k++) s = s " " w[1 + int(rand() * nw)]
    printf "2024-05-%02d %02d:%02d id=%d%s\n", 1 + i % 28, i % 24, i % 60, i * 13, s
  }
}' >"$dir/chunk"
chunk_bytes=$(stat -c %s "$dir/chunk")
for _ in $(seq $(((1 << 30) / chunk_bytes + 1))); do cat "$dir/chunk"; done | head -c $((1 << 30)) >"$file"
rm -f "$dir/chunk"
keep=$(($(stat -c %s "$file") - $(tail -c 4096 "$file" | awk 'BEGIN { RS = "\n" } { n = length($0) } END { print n }')))
truncate -s "$keep" "$file"
head -c 1024 "$file" >"$dir/small.txt"
cat "$file" >/dev/null

declare -A texts=([plain]="ŁÓDŹ-ZAMYŚLONA" [u]="ŁÓDŹ-ZAMYŚLONA" [greek]="ΣΠΊΤΙ ΚΛΕΙΣΤΌ"
  [u_greek]="ΣΠΊΤΙ ΚΛΕΙΣΤΌ")
declare -A pairs
status=0
for name in plain u greek u_greek; do
  if [ "$(rg -F -i -c "${texts[$name]}" "$file")" != "" ]; then
    echo "search_scripts_e2e: the file holds \"${texts[$name]}\"" >&2
    exit 1
  fi
done
for cpus in "" "0,1"; do
  tag=""
  [ -n "$cpus" ] && tag="_2cores"
  for _ in $(seq "$runs"); do
    for name in plain u greek u_greek; do
      u=""
      [ "${name#u}" != "$name" ] && u=u
      r=$(time_cmd on_cpus "$cpus" rg -F ${u:+-i} -c "${texts[$name]}" "$file")
      f=$(view_search "$file" "$cpus" "${texts[$name]}" "$u") || status=1
      stop_view
      f0=$(view_search "$dir/small.txt" "$cpus" "${texts[$name]}" "$u") || status=1
      stop_view
      [ -n "${f:-}" ] && [ -n "${f0:-}" ] && pairs[$name$tag]+="$((f - f0)) $r "
    done
  done
done

report utf8_search_1g_vs_rg - "${pairs[plain]:-}" "rg -F -c, $(nproc) cores" || status=1
report utf8_search_1g_vs_rg_2cores - "${pairs[plain_2cores]:-}" "rg -F -c, taskset -c 0,1" || status=1
report utf8_search_u_1g_vs_rg_i - "${pairs[u]:-}" "rg -F -i -c, $(nproc) cores" || status=1
report utf8_search_u_1g_vs_rg_i_2cores - "${pairs[u_2cores]:-}" "rg -F -i -c, taskset -c 0,1" || status=1
report utf8_search_greek_1g_vs_rg - "${pairs[greek]:-}" "rg -F -c, $(nproc) cores" || status=1
report utf8_search_greek_1g_vs_rg_2cores - "${pairs[greek_2cores]:-}" "rg -F -c, taskset -c 0,1" || status=1
report utf8_search_u_greek_1g_vs_rg_i - "${pairs[u_greek]:-}" "rg -F -i -c, $(nproc) cores" || status=1
report utf8_search_u_greek_1g_vs_rg_i_2cores - "${pairs[u_greek_2cores]:-}" "rg -F -i -c, taskset -c 0,1" || status=1
exit $status
