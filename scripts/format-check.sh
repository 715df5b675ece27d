#!/usr/bin/env bash
# Checks that every C++ source is formatted with the root .clang-format; lists the files that are
# not and fails. Run by ctest as format_check.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(find src tools tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
