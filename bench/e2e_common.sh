# Shared by the end-to-end benchmarks that time VIEW in tmux: sourced, not
# run. The caller sets `view` (the program), `sock` (its tmux server's name),
# `fifo` (a FIFO to pause on) and `bench_name` (for messages) first. The
# session is named "bench", 80 x 25.

now() { date +%s%N; }
# A pause of 2 ms between looks leaves the cores to the program measured.
pause() { read -r -t 0.002 <>"$fifo" || true; }
screen() { tmux -L "$sock" capture-pane -p -t bench 2>/dev/null; }
# Polls the screen until it holds the text and no busy notice (busy too
# when the third argument is "busy"); 0 on success, 1 at the deadline.
wait_for() {
  local text=$1 deadline=$(($(now) + ${2:-60} * 1000000000)) s
  while [ "$(now)" -lt "$deadline" ]; do
    s=$(screen)
    pause
    if grep -qF -- "$text" <<<"$s" && { [ "${3:-}" = busy ] || ! grep -qF "working" <<<"$s"; }; then
      return 0
    fi
  done
  return 1
}
# The same until the text is gone.
wait_gone() {
  local text=$1 deadline=$(($(now) + ${2:-60} * 1000000000)) s
  while [ "$(now)" -lt "$deadline" ]; do
    s=$(screen)
    pause
    if ! grep -qF -- "$text" <<<"$s" && ! grep -qF "working" <<<"$s"; then return 0; fi
  done
  return 1
}
# Nanoseconds from sending the key to the screen that holds the text.
time_key() {
  local t0
  t0=$(now)
  tmux -L "$sock" send-keys -t bench "$1"
  if wait_for "$2" "${3:-120}" "${4:-}"; then
    echo $(($(now) - t0))
  else
    echo "$bench_name: no screen with \"$2\" after $1" >&2
    screen >&2
    return 1
  fi
}
# Nanoseconds that a command takes, its output dropped.
time_cmd() {
  local t0
  t0=$(now)
  "$@" >/dev/null 2>&1
  echo $(($(now) - t0))
}
on_cpus() { if [ -n "$1" ]; then taskset -c "$1" "${@:2}"; else "${@:2}"; fi; }
# start_view FILE [PROGRAM [CPUS]]: VIEW in the session, under taskset when
# CPUS is given.
start_view() {
  local run="${2:-$view}"
  [ -n "${3:-}" ] && run="taskset -c $3 $run"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s bench \
    "exec env TERM=xterm-256color $run $1"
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
  start_view "$1" "${3:-$view}" "${4:-}"
  if ! wait_for "Line:    1 " "${2:-30}"; then
    echo "$bench_name: no first screen for $1" >&2
    screen >&2
    return 1
  fi
  t1=$(now)
  echo $((t1 - t0))
}
# The median of the ratios a/b of the pairs "a b ..." and their range, as
# "median low high a b" (a and b of the median's round, in ms).
median_ratio() {
  tr ' ' '\n' <<<"$1" | awk 'NF { v[n++] = $1 } END {
    for (i = 0; i + 1 < n; i += 2) printf "%.4f %.0f %.0f\n", v[i] / v[i + 1], v[i] / 1e6, v[i + 1] / 1e6 }' |
    sort -g | awk '{ r[NR] = $1; a[NR] = $2; b[NR] = $3 } END {
      k = int((NR + 1) / 2)
      printf "%.3f %.3f %.3f %s %s\n", r[k], r[1], r[NR], a[k], b[k] }'
}
# report NAME TARGET PAIRS REFERENCE: one figure line; 1 when it misses
# (TARGET "-": reported beside the others, never a miss).
report() {
  local name=$1 target=$2 pairs=$3 ref=$4
  [ -n "$pairs" ] || return 1
  read -r med low high a b <<<"$(median_ratio "$pairs")"
  if [ "$target" = - ]; then
    printf '%s: %.2f (range %.2f-%.2f; %s ms vs %s ms, %s)\n' "$name" "$med" "$low" "$high" "$a" "$b" "$ref"
    return 0
  fi
  printf '%s: %.2f (target <= %s; range %.2f-%.2f; %s ms vs %s ms, %s)\n' \
    "$name" "$med" "$target" "$low" "$high" "$a" "$b" "$ref"
  awk -v m="$med" -v t="$target" 'BEGIN { exit !(m <= t) }'
}

# make_log FILE: the 4 GiB log, lines of 60 to 160 bytes ending in LF, time
# stamp, host, service and words, as a system log has them; cut after its
# last line end, and read once so that it is warm.
make_log() {
  local log=$1 chunk="$1.chunk" chunk_bytes copies keep
  awk 'BEGIN {
    srand(7)
    ns = split("kernel sshd cron nginx postgres systemd dockerd app worker auth", svc, " ")
    nw = split("started stopped connection from accepted closed request handled in ms user " \
               "login failed retry timeout queue flushed bytes written cache miss hit for key " \
               "value session expired", w, " ")
    for (i = 1; i <= 700000; i++) {
      n = 3 + int(rand() * 14); s = ""
      for (k = 0; k < n; k++) s = s " " w[1 + int(rand() * nw)]
      printf "2024-05-%02d %02d:%02d:%02d.%03d host%02d %s[%d]:%s id=%d\n", 1 + i % 28, i % 24, i % 60,
        (i * 7) % 60, i % 1000, i % 16, svc[1 + i % ns], 1000 + i % 9000, s, i * 13
    }
  }' >"$chunk"
  chunk_bytes=$(stat -c %s "$chunk")
  copies=$(((4 << 30) / chunk_bytes + 1))
  for _ in $(seq "$copies"); do cat "$chunk"; done | head -c $((4 << 30)) >"$log"
  rm -f "$chunk"
  keep=$(($(stat -c %s "$log") - $(tail -c 4096 "$log" | awk 'BEGIN { RS = "\n" } { n = length($0) } END { print n }')))
  truncate -s "$keep" "$log"
  cat "$log" >/dev/null
}
