#!/usr/bin/env bash
# The network play figures: two simulators fight over the loopback interface with each side's
# packets impaired (round trip 0, 60 and 150 ms with 10 ms jitter; loss 0, 2 and 5 %), and the
# cost of a 100 ms rollback from the benchmark. Prints one table row per case and checks that
# both sides printed the same fight lines.
# Usage: scripts/net-figures.sh [build dir, default build/release] [port, default 45790]
set -euo pipefail

build=$(realpath "${1:-build/release}")
port="${2:-45790}"
sim="$build/tools/sim/brawlix-sim"
bench="$build/bench/net/rollback_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The same fight every time: the host starts it, steps in and punches every 300 ms; the joiner
# kicks every 1100 ms. Both press and let go a key every few hundred ms for 16 s.
{
  echo "0 newfight"
  echo "2600 down 39"
  echo "2900 up 39"
  for ((t = 3000; t < 16000; t += 300)); do echo "$t down 65"; echo "$((t + 80)) up 65"; done
} >host.txt
{
  for ((t = 3150; t < 16000; t += 1100)); do echo "$t down 83"; echo "$((t + 70)) up 83"; done
  for ((t = 3400; t < 16000; t += 700)); do echo "$t down 37"; echo "$((t + 120)) up 37"; done
} | sort -n -k1,1 >join.txt

field() { sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p" "$2"; }

echo "| round trip | loss | rollbacks/s (host, joiner) | longest rollback ms | press to other side's pass ms (median / p95 / max) | passes held back | same fight lines |"
echo "|---|---|---|---|---|---|---|"
for rtt in 0 60 150; do
  for loss in 0 0.02 0.05; do
    half=$((rtt / 2))
    jitter=$([ "$rtt" -eq 0 ] && echo 0 || echo 10)
    impair="delay=$half,jitter=$jitter,loss=$loss,dup=0"
    "$sim" --net-host "$port" --script host.txt --until-ms 17000 \
      --net-impair "$impair,seed=1" >host.out 2>host.err &
    hostPid=$!
    sleep 0.3
    "$sim" --net-join "127.0.0.1:$port" --script join.txt \
      --net-impair "$impair,seed=2" >join.out 2>join.err || true
    wait "$hostPid" || true
    same=no
    if grep '^{"fight"' host.out >h.f && grep '^{"fight"' join.out >j.f && [ -s h.f ] &&
      cmp -s h.f j.f; then same=yes; fi
    grep '"net"' host.out >h.n
    grep '"net"' join.out >j.n
    passes=$(field passes host.out)
    secs=$(awk -v p="$passes" 'BEGIN { printf "%.3f", p / 1000 }')
    rbh=$(awk -v r="$(field rollbacks h.n)" -v s="$secs" 'BEGIN { printf "%.1f", r / s }')
    rbj=$(awk -v r="$(field rollbacks j.n)" -v s="$secs" 'BEGIN { printf "%.1f", r / s }')
    longest=$(( $(field longest_rollback_ms h.n) > $(field longest_rollback_ms j.n) ? \
      $(field longest_rollback_ms h.n) : $(field longest_rollback_ms j.n) ))
    # The host's presses as the joiner saw them, and the other way round.
    press="$(field median j.n) / $(field p95 j.n) / $(field max j.n) (host's on the joiner); $(field median h.n) / $(field p95 h.n) / $(field max h.n) (joiner's on the host)"
    waited=$(( $(field waited_passes h.n) + $(field waited_passes j.n) ))
    echo "| $rtt ms | $(awk -v l="$loss" 'BEGIN { printf "%g", l * 100 }') % | $rbh, $rbj | $longest | $press | $waited | $same |"
    port=$((port + 1))
  done
done
echo
echo "Cost of rollbacks (restore, then run again without drawing):"
"$bench" --benchmark_filter='Rollback100Ms|PassWithSavedState' 2>/dev/null | grep -E '^BM_'
