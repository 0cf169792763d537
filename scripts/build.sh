#!/usr/bin/env bash
# Installs the dependencies and builds Quorvix into build/ (warnings are errors here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVIX_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
