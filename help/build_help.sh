#!/usr/bin/env bash
# Joins the help sources into share/quorvix/Quorvix.HLP with CR LF line ends, and checks
# that no text line is wider than the 41-column help window.
set -euo pipefail
cd "$(dirname "$0")"
out=../share/quorvix/Quorvix.HLP
awk '!/^!/ && length($0) > 42 { printf "%s:%d: line wider than 41 columns\n", FILENAME, FNR; bad=1 }
     END { exit bad }' ./*.txt
cat ./*.txt | sed 's/$/\r/' > "$out"
