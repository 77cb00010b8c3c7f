#!/usr/bin/env bash
# Builds everything and runs every test: the native build of all four API
# versions (its tests include Blender, run headless on tests/blender/, where
# Debian's blender can be had), the 32-bit Windows build under wine, the
# sanitizer build, a bounded fuzzing run and the code layout check. Installs
# missing Debian packages first.
# Usage: ./test.sh [native|windows|asan|fuzz|format]...   (default: all of them)
set -uo pipefail
cd "$(dirname "$0")"

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(native windows asan fuzz format)
jobs=$(nproc 2>/dev/null || echo 2)

cmake/install-deps.sh native windows sanitizers web browser python blender || exit 1

failed=()
run_stage() {
  local name=$1; shift
  echo "==> $name"
  if ! "$@"; then failed+=("$name"); fi
}

preset() {
  local p=$1
  cmake --preset "$p" >/dev/null &&
    cmake --build --preset "$p" -j "$jobs" &&
    ctest --preset "$p" -j "$jobs"
}

for s in "${stages[@]}"; do
  case "$s" in
    native) run_stage "native build and tests" preset native
      run_stage "node and commands without contiguous host arrays" preset native-scratch-arrays ;;
    windows) run_stage "Windows build and tests under wine" preset mingw32 ;;
    asan) run_stage "sanitizer build and tests" preset asan ;;
    fuzz)
      if [ -x fuzz/run.sh ]; then run_stage "fuzzing" fuzz/run.sh; fi ;;
    format) run_stage "code layout" cmake/check-format.sh ;;
    *) echo "test.sh: unknown stage '$s' (native, windows, asan, fuzz, format)" >&2; exit 2 ;;
  esac
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all stages passed: ${stages[*]}"
