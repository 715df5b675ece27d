#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the release build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset debug
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"

# libFuzzer targets, each for a bounded time.
./scripts/fuzz.sh

# The Debian package, installed and started as a player would. It installs a package and makes a
# user, so it runs only in CI (which sets CI=true) or when asked with BRAWLIX_PACKAGE_TEST=1.
if [ -n "${CI:-}" ] || [ "${BRAWLIX_PACKAGE_TEST:-}" = 1 ]; then
  ./scripts/package-test.sh
else
  echo "package test: skipped (set BRAWLIX_PACKAGE_TEST=1 to run it; it needs root)"
fi
