# What the benchmarks beside cfityk (fityk's command line program) share; sourced, not run.
# Installs Debian's fityk package when cfityk is missing.

if ! command -v cfityk >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq fityk >/dev/null
fi

# A copy of the quorvix program in folder $2, as an install makes it, whose path is echoed:
# here a program file as the linker writes it, in many small pieces, starts some 0.05 ms
# slower than a copy of it (its pages are cached differently), which would be measured as
# the program's own time.
installed_copy() {
  cp "$1" "$2/quorvix"
  echo "$2/quorvix"
}

# The wall time of one run of a command in microseconds (bash's clock, no extra process).
run_time() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./})))
}

# The median of numbers on standard input, in milliseconds from microseconds, with the
# given number of decimals (default 2).
median_ms() {
  sort -n | awk -v d="${1:-2}" '{ v[NR] = $1 } END { printf "%.*f", d, v[int((NR + 1) / 2)] / 1000 }'
}

# A cfityk script that reads DATA (x, y and the y error in columns 1, 2 and 4), fits the
# function NAME(SIGNATURE) = FORMULA from the start values that follow, and prints b1.
fityk_script() {
  local data=$1 name=$2 signature=$3 formula=$4
  shift 4
  local tilde
  tilde=$(printf '~%s, ' "$@")
  cat <<FIT
@0 < '$data:1:2:4:'
define $name($signature) = $formula
F = $name(${tilde%, })
fit
set numeric_format='%.10g'
print %_1.b1
FIT
}

# The two commands' medians over $runs runs started in turn: sets q_ms and f_ms. The
# arguments: the quorvix fit arguments, then -- and the cfityk script.
time_both() {
  local -a q_args=()
  while [ "$1" != "--" ]; do
    q_args+=("$1")
    shift
  done
  local script=$2 i
  : >q.times
  : >f.times
  for ((i = 0; i < runs; i++)); do
    run_time "$quorvix" fit "${q_args[@]}" >>q.times
    run_time cfityk -n -I -q "$script" >>f.times
  done
  q_ms=$(median_ms <q.times)
  f_ms=$(median_ms <f.times)
}

# cfityk's time over quorvix's, two decimals.
ratio() { awk -v q="$1" -v f="$2" 'BEGIN { printf "%.2f", f / q }'; }
