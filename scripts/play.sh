#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game in run/, a folder the
# checkout ignores, so options.dat and phases.pos never land among the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brawlix
mkdir -p run
cd run
exec ../build/release/brawlix "$@"
