#!/usr/bin/env bash
# Runs every benchmark program of the build; each prints `NAME: VALUE (target ...)` lines.
# Benchmarks make their own data files under /tmp and remove them.
set -u
build=${1:-build}
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  "$b" || status=1
done
for s in "$(dirname "$0")"/*.sh; do
  case "$(basename "$s")" in run.sh | e2e_common.sh) continue ;; esac
  [ -x "$s" ] && { "$s" "$build" || status=1; }
done
exit $status
