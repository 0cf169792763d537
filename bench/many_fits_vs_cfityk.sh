#!/usr/bin/env bash
# Many small fits at once: COUNT copies of NIST's Misra1a data (default 1000), fitted by one
# `quorvix fit` run given all the files (one process per processor, the default) against
# cfityk (fityk's command line program) started once per file under `xargs -P` with one
# job per processor, as a user of it would run them. Prints the median wall time of RUNS
# rounds (default 5) of each and their ratio, and checks that every fit of both reached
# the certified b1. Installs Debian's fityk package when cfityk is missing. Usage:
#   bash bench/many_fits_vs_cfityk.sh [path/to/quorvix]      (default build/quorvix)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quorvix=$(realpath "${1:-$root/build/quorvix}")
count=${COUNT:-1000}
runs=${RUNS:-5}
[ -x "$quorvix" ] || { echo "no quorvix binary at $quorvix; build it first" >&2; exit 2; }
source "$root/bench/cfityk_common.sh"
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quorvix=$(installed_copy "$quorvix" "$work")
cd "$work"

awk '{ sub(/\r$/, "") } data && NF == 2 { print $2, $1, 0, 1 } $1 == "Data:" && $2 == "y" { data = 1 }' \
  "$root/tests/fixtures/nist/Misra1a.dat" >base.data
for i in $(seq -w 1 "$count"); do
  cp base.data "m$i.dat"
  fityk_script "m$i.dat" Misra b1,b2 'b1*(1-exp(-b2*x))' 500 0.0001 >"m$i.fit"
done

quorvix_all() {
  "$quorvix" fit m*.dat --formula 'b1*(1-exp(-b2*x))' --set b1=500,b2=1e-4 --json >q.out
}
cfityk_all() { printf '%s\n' m*.fit | xargs -P "$cores" -n 1 cfityk -n -I -q >f.out 2>&1; }

: >q.times
: >f.times
for ((i = 0; i < runs; i++)); do
  run_time quorvix_all >>q.times
  run_time cfityk_all >>f.times
done
q_ms=$(median_ms 1 <q.times)
f_ms=$(median_ms 1 <f.times)
q_ok=$(grep -c '"value": 238.94212917' q.out || true)
f_ok=$(grep -c '^238.94212' f.out || true)
printf '%d fits of Misra1a, %d processors: quorvix %s ms (%d reached b1), cfityk under xargs -P %s ms (%d reached b1); quorvix / cfityk %s\n' \
  "$count" "$cores" "$q_ms" "$q_ok" "$f_ms" "$f_ok" \
  "$(awk -v q="$q_ms" -v f="$f_ms" 'BEGIN { printf "%.2f", q / f }')"
echo "median of $runs rounds each, in turn"
