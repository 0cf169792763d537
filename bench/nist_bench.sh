#!/usr/bin/env bash
# NIST's nonlinear regression problems through `quorvix fit` with its default options (the
# Levenberg-Marquardt method, its iteration limit and accuracies): every fixture in
# tests/fixtures/nist, from both published starts, one process per run.
#
# Each fixture describes itself: its lines "Batch model...: TEXT" give the model as
# `quorvix fit --formula` reads it, in the order to try (the named-parameter syntax with b1..b9
# and x first, then, where it fits, the interactive syntax in X with A to D, whose parameters
# are b1..b4 in that order); "Batch response: ln(y)" fits ln(y) instead of y; the line
# "Data:  y  x" (or "y  x1  x2 ...") names the data columns; the lines "bK = start1 start2
# certified deviation" give the starts and the certified values. A model text the build
# refuses (exit status 2, a message about --formula) is passed over for the next one; when
# none is left the problem is reported as "cannot be expressed yet". Several x columns are
# given as --x-columns.
#
# The table: whether the fit converged; the digits on which the parameters agree with the
# certified values, -log10(|value - certified| / |certified|), the smallest over the
# parameters (11 means all of the certified digits, 0 no digit); the same for the standard
# errors, std_error * sqrt(chi2 / ndf) (std_error is for unit y errors, not scaled) against
# NIST's certified standard deviations; the wall time of the whole process. Reads the JSON
# with python3's json module. Usage:
#   bash bench/nist_bench.sh [path/to/quorvix]      (default build/quorvix)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quorvix=$(realpath "${1:-$root/build/quorvix}")
[ -x "$quorvix" ] || { echo "no quorvix binary at $quorvix; build it first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fixture's lines without their carriage returns.
fixture_lines() { tr -d '\r' <"$1"; }

# The model texts of a fixture, one a line, each as KIND<tab>TEXT: KIND is "letters" for the
# interactive syntax (A to D), "named" for any other.
model_texts() {
  fixture_lines "$1" | awk '/^Batch model[^:]*:/ {
    kind = index($0, "A to D") ? "letters" : "named"
    text = substr($0, index($0, ":") + 1)
    gsub(/^[ \t]+|[ \t]+$/, "", text)
    print kind "\t" text
  }'
}

# Field N of the parameter lines "bK = start1 start2 certified deviation", one a line.
parameter_column() {
  fixture_lines "$1" | awk -v n="$2" '$1 ~ /^b[0-9]+$/ && $2 == "=" { print $(n + 2) }'
}

# The number of x columns: the names after "Data:  y" on the data header line.
x_column_count() {
  fixture_lines "$1" | awk '$1 == "Data:" && $2 == "y" { print NF - 2; exit }'
}

# Writes the data rows as the fixture has them (y, then the x columns) followed by a y error
# of 1, taking ln(y) for "Batch response: ln(y)". Fails for any other response.
write_data() {
  local response
  response=$(fixture_lines "$1" | awk -F': *' '/^Batch response:/ { print $2 }')
  [ -z "$response" ] || [ "$response" = "ln(y)" ] || return 1
  fixture_lines "$1" | awk -v ln="$response" '
    data && NF >= 2 {
      if (ln != "") $1 = sprintf("%.17g", log($1))
      print $0, 1
    }
    $1 == "Data:" && $2 == "y" { data = 1 }' >"$2"
}

# The column options for the data file of write_data with N x columns: y in column 1, the
# x columns after it, the y error last.
columns_option() {
  local n=$1 x="" k
  for ((k = 2; k <= n + 1; k++)); do x+="${x:+,}$k"; done
  if [ "$n" -eq 1 ]; then echo "--columns 2,1,0,3"; else echo "--columns 2,1,0,$((n + 2)) --x-columns $x"; fi
}

# --set NAME=VALUE,... for the start values, named for the model's syntax.
set_option() {
  local kind=$1 i=0 names=(A B C D) items=() value
  shift
  for value in "$@"; do
    if [ "$kind" = letters ]; then items+=("${names[$i]}=$value"); else items+=("b$((i + 1))=$value"); fi
    i=$((i + 1))
  done
  local IFS=,
  echo "${items[*]}"
}

# From the JSON on standard input and the certified values and deviations as arguments
# (values first), prints: converged (yes/no), the smallest digits of the values, of the
# scaled standard errors.
digits_of_fit() {
  python3 -c '
import json, math, sys
from decimal import Decimal
fit = json.loads(sys.stdin.read(), parse_float=Decimal)
n = (len(sys.argv) - 1) // 2
certified = [Decimal(v) for v in sys.argv[1:1 + n]]
deviations = [Decimal(v) for v in sys.argv[1 + n:]]
free = [p for p in fit["parameters"] if p["free"]][:n]
def digits(value, reference):
    if value is None:
        return None
    difference = abs(Decimal(value) - reference)
    if difference == 0:
        return 11.0
    return max(0.0, min(11.0, -math.log10(difference / abs(reference))))
def smallest(values):
    return "-" if None in values or len(values) < n else f"{min(values):.1f}"
scale = (fit["chi2"] / fit["ndf"]).sqrt() if fit["ndf"] else None
values = [digits(p["value"], c) for p, c in zip(free, certified)]
errors = [None if p["std_error"] is None or scale is None else
          digits(p["std_error"] * scale, d) for p, d in zip(free, deviations)]
print("yes" if fit["converged"] else "no", smallest(values), smallest(errors))
' "$@"
}

# The model text for the table: its first 40 characters.
shown() { if [ ${#1} -le 40 ]; then echo "$1"; else echo "${1:0:37}..."; fi; }

# Runs one fit; prints its table row. Arguments: problem, start (1 or 2), data file, columns.
run_problem() {
  local fixture=$1 start=$2 data=$3 columns=$4 name kind text
  local -a column_args
  read -ra column_args <<<"$columns"
  name=$(basename "$fixture" .dat)
  local -a starts certified deviations
  mapfile -t starts < <(parameter_column "$fixture" "$start")
  mapfile -t certified < <(parameter_column "$fixture" 3)
  mapfile -t deviations < <(parameter_column "$fixture" 4)
  if [ -n "$columns" ]; then
    while IFS=$'\t' read -r kind text; do
      local args=("$data" "${column_args[@]}" --formula "$text" --set "$(set_option "$kind" "${starts[@]}")" --json)
      local begin=$EPOCHREALTIME status=0
      "$quorvix" fit "${args[@]}" </dev/null >"$work/out.json" 2>"$work/err.txt" || status=$?
      local end=$EPOCHREALTIME
      if [ "$status" -eq 2 ] && grep -q -- '--formula' "$work/err.txt"; then continue; fi
      local ms
      ms=$(awk -v us=$((${end/./} - ${begin/./})) 'BEGIN { printf "%.1f", us / 1000 }')
      if [ "$status" -le 1 ]; then
        local converged values errors
        read -r converged values errors < <(digits_of_fit "${certified[@]}" "${deviations[@]}" <"$work/out.json") ||
          converged="no JSON"
        printf '%-9s %-5s %-9s %6s %6s %9s  %s\n' "$name" "$start" "$converged" "$values" "$errors" "$ms" "$(shown "$text")"
      else
        printf '%-9s %-5s %-9s %6s %6s %9s  %s: %s\n' "$name" "$start" "exit $status" - - "$ms" "$(shown "$text")" \
          "$(head -1 "$work/err.txt")"
      fi
      return
    done < <(model_texts "$fixture")
  fi
  printf '%-9s %-5s %s\n' "$name" "$start" "cannot be expressed yet"
}

printf '%-9s %-5s %-9s %6s %6s %9s  %s\n' problem start converged digits errors ms model
for fixture in "$root"/tests/fixtures/nist/*.dat; do
  name=$(basename "$fixture" .dat)
  columns=""
  if write_data "$fixture" "$work/$name.dat"; then columns=$(columns_option "$(x_column_count "$fixture")"); fi
  for start in 1 2; do run_problem "$fixture" "$start" "$work/$name.dat" "$columns"; done
done
echo "digits: the smallest over the parameters of -log10(relative difference from the certified"
echo "value), 11 = all certified digits; errors: the same for std_error * sqrt(chi2/ndf) against the"
echo "certified standard deviations; ms: wall time of one whole process"
