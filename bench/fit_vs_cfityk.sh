#!/usr/bin/env bash
# Whole processes side by side: `quorvix fit --method lm` against cfityk (fityk's command
# line program) with its default fitting method, on the NIST problems of
# tests/fixtures/nist from both published starts, on the same data (x, y, unit y errors).
# The two processes are started in turn, RUNS times each (default 51); the figures are
# the median wall time of one whole process in milliseconds, and the fitted values of both
# are printed beside the certified ones. Then the same for two models of eight free
# parameters on data made here.
# Installs Debian's fityk package when cfityk is missing. Usage:
#   bash bench/fit_vs_cfityk.sh [path/to/quorvix]      (default build/quorvix)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quorvix=$(realpath "${1:-$root/build/quorvix}")
runs=${RUNS:-51}
[ -x "$quorvix" ] || { echo "no quorvix binary at $quorvix; build it first" >&2; exit 2; }
source "$root/bench/cfityk_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quorvix=$(installed_copy "$quorvix" "$work")
cd "$work"

# name | parameters | quorvix formula (A..D) | fityk formula (b1..b4)
problems=(
  "Misra1a|2|A*(1-EXP(-B*X))|b1*(1-exp(-b2*x))"
  "Misra1b|2|A*(1-(1+B*X/2)^(-2))|b1*(1-(1+b2*x/2)^(-2))"
  "Misra1c|2|A*(1-(1+2*B*X)^(-0.5))|b1*(1-(1+2*b2*x)^(-0.5))"
  "Misra1d|2|A*B*X*((1+B*X)^(-1))|b1*b2*x*((1+b2*x)^(-1))"
  "BoxBOD|2|A*(1-EXP(-B*X))|b1*(1-exp(-b2*x))"
  "DanWood|2|A*X^B|b1*x^b2"
  "Rat42|3|A/(1+EXP(B-C*X))|b1/(1+exp(b2-b3*x))"
  "MGH10|3|A*EXP(B/(X+C))|b1*exp(b2/(x+b3))"
  "Roszman1|4|A-B*X-ARCTAN(C/(X-D))/PI|b1-b2*x-atan(b3/(x-b4))/pi"
  "MGH09|4|A*(SQR(X)+X*B)/(SQR(X)+X*C+D)|b1*(x^2+x*b2)/(x^2+x*b3+b4)"
  "Chwirut2|3|EXP(-A*X)/(B+C*X)|exp(-b1*x)/(b2+b3*x)"
  "Rat43|4|A/((1+EXP(B-C*X))^(1/D))|b1/((1+exp(b2-b3*x))^(1/b4))"
)

# A parameter file of the formula's four slots: the first count free with the given start
# values, the rest fixed at 0; accuracies -1E-10.
write_par() {
  local count=$1
  shift
  local values=("$@") names=(A B C D) i
  printf 'bench\r\nformula\r\n name    status       value    start step    accuracy      l.bound     u.bound\r\n'
  for i in 0 1 2 3; do
    if [ "$i" -lt "$count" ]; then
      printf '%-10sfree  %s -0.5 -1E-10 -1E6 1E6\r\n' "${names[$i]}" "${values[$i]}"
    else
      printf '%-10sfixed 0 -0.5 -1E-10 -1E6 1E6\r\n' "${names[$i]}"
    fi
  done
  printf 'chi       -1E-10\r\n'
}

printf '%-9s %-5s %12s %12s %8s   %s\n' problem start "quorvix ms" "cfityk ms" ratio \
  "fitted b1 (quorvix / cfityk / certified)"
for entry in "${problems[@]}"; do
  IFS='|' read -r name count qformula fformula <<<"$entry"
  nist="$root/tests/fixtures/nist/$name.dat"
  awk '{ sub(/\r$/, "") } data && NF == 2 { print $2, $1, 0, 1 } $1 == "Data:" && $2 == "y" { data = 1 }' \
    "$nist" >"$name.dat"
  certified=$(awk '{ sub(/\r$/, "") } $1 == "b1" && $2 == "=" { print $5 }' "$nist")
  for start in 1 2; do
    mapfile -t values < <(awk -v c=$((start + 2)) '$1 ~ /^b[0-9]$/ && $2 == "=" { print $c }' "$nist")
    write_par "$count" "${values[@]}" >"$name-$start.par"
    args=("$name.dat" --formula "$qformula" --par "$name-$start.par" --method lm --json)
    fityk_script "$name.dat" "M$name" "$(seq -s, -f 'b%g' 1 "$count")" "$fformula" \
      "${values[@]}" >"$name-$start.fit"
    time_both "${args[@]}" -- "$name-$start.fit"
    q_b1=$("$quorvix" fit "${args[@]}" 2>/dev/null | grep -o '"value": [^,]*' |
      awk 'NR == 1 { printf "%.10g", $2 }' || true)
    f_b1=$(cfityk -n -I -q "$name-$start.fit" 2>/dev/null | tail -1 || true)
    printf '%-9s %-5s %12s %12s %8s   %s / %s / %s\n' "$name" "$start" "$q_ms" "$f_ms" \
      "$(ratio "$q_ms" "$f_ms")" "$q_b1" "$f_b1" "$certified"
  done
done
echo "median of $runs runs each, in turn; ratio: cfityk time / quorvix time (above 1: quorvix is faster)"

# Eight free parameters, on data made here (noise from a fixed formula, the same on every
# machine): a polynomial of degree 7 on 100 points from all ones, and NIST Gauss1's model on
# 250 points made with about its certified values, from NIST's first start for Gauss1. Both
# programs get the same formula.
# name | points | y of x (awk) | formula (** powers) | start
eight=(
  "poly8|100|x=i/10; y=1+2*x-0.5*x^2+0.1*x^3-0.01*x^4+0.001*x^5-0.0001*x^6+0.00001*x^7|b1 + b2*x + b3*x**2 + b4*x**3 + b5*x**4 + b6*x**5 + b7*x**6 + b8*x**7|1 1 1 1 1 1 1 1"
  "gauss8|250|x=i; y=98.78*exp(-0.0105*x)+100.49*exp(-(x-67.48)^2/23.13^2)+71.99*exp(-(x-179)^2/18.39^2)|b1*exp(-b2*x) + b3*exp(-(x-b4)**2 / b5**2) + b6*exp(-(x-b7)**2 / b8**2)|97 0.009 100 65 20 70 178 16.5"
)
printf '\n%-9s %12s %12s %8s   %s\n' problem "quorvix ms" "cfityk ms" ratio "chi-square (quorvix / cfityk)"
for entry in "${eight[@]}"; do
  IFS='|' read -r name points model formula start <<<"$entry"
  awk -v n="$points" "BEGIN { for (i = 1; i <= n; i++) { $model; f = sin(i * 12.9898) * 43758.5453;
    y += (f - int(f) - 0.5) * 2; printf \"%.6f %.6f 0 1\\n\", x, y } }" >"$name.dat"
  read -ra values <<<"$start"
  set_values=""
  for k in "${!values[@]}"; do set_values+="b$((k + 1))=${values[$k]},"; done
  args=("$name.dat" --formula "$formula" --set "${set_values%,}" --json)
  fityk_script "$name.dat" "M$name" b1,b2,b3,b4,b5,b6,b7,b8 "${formula//\*\*/^}" \
    "${values[@]}" >"$name.fit"
  time_both "${args[@]}" -- "$name.fit"
  q_chi=$("$quorvix" fit "${args[@]}" 2>/dev/null | grep -o '"chi2": [^,]*' | awk '{ printf "%.8g", $2 }' || true)
  f_chi=$(cfityk -n -I -q "$name.fit" 2>/dev/null | awk '/WSSR/ { print $2 }' || true)
  printf '%-9s %12s %12s %8s   %s / %s\n' "$name" "$q_ms" "$f_ms" "$(ratio "$q_ms" "$f_ms")" \
    "$q_chi" "$f_chi"
done
