#!/usr/bin/env bash
# Checks that every tracked C and C++ file is laid out as .clang-format says.
# Usage: cmake/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$log"; then
  grep -o '^[^:]*' "$log" | sort -u | sed 's/^/not formatted: /' >&2
  echo "check-format: run cmake/check-format.sh --fix" >&2
  exit 1
fi
