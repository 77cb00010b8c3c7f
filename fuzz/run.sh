#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (libraries instrumented for
# coverage too, in a build tree of their own), replays every kept regression
# input once, then fuzzes each target for a bounded time on a temporary copy
# of its seed corpus. Exits non-zero when any input crashes a target.
#
# Environment: MESHCACHE_FUZZ_SECONDS (per target, default 60),
# MESHCACHE_FUZZ_BUILD (build folder, default build/fuzz),
# MESHCACHE_FUZZ_TARGETS (space-separated subset, default all).
# A crashing input is kept under <build>/fuzz/crashes/<target>/; to pin it,
# copy it to fuzz/regressions/<target>/ under a name that says what it showed.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${MESHCACHE_FUZZ_SECONDS:-60}
build=${MESHCACHE_FUZZ_BUILD:-build/fuzz}
targets=(${MESHCACHE_FUZZ_TARGETS:-fuzz_read_cache_frame fuzz_read_cache_points fuzz_cache_round_trip fuzz_read_point_sequence fuzz_read_obj fuzz_parse_mel})
jobs=$(nproc 2>/dev/null || echo 2)

max_len() {
  case "$1" in
    fuzz_read_cache_frame | fuzz_read_cache_points | fuzz_read_point_sequence) echo 4096 ;;
    fuzz_cache_round_trip | fuzz_read_obj) echo 8192 ;;
    fuzz_parse_mel) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# -fsanitize=fuzzer-no-link gives the libraries the coverage counters that
# guide libFuzzer; the targets themselves link -fsanitize=fuzzer.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DMESHCACHE_API_VERSIONS=700 -DMESHCACHE_BUILD_FUZZ=ON -DMESHCACHE_BUILD_TESTS=OFF \
  -DMESHCACHE_BUILD_TOOLS=OFF -DMESHCACHE_BUILD_BENCH=OFF -DMESHCACHE_WARNINGS_AS_ERRORS=ON >/dev/null ||
  { echo "fuzz: configure failed" >&2; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]}" || { echo "fuzz: build failed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/meshcache-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
crashes="$build/fuzz/crashes"
failed=()
summary=()

for target in "${targets[@]}"; do
  bin="$build/fuzz/bin/$target"
  echo "==> $target"

  # Kept regressions: each file run once, by name.
  shopt -s nullglob
  kept=(fuzz/regressions/"$target"/*)
  shopt -u nullglob
  if [ ${#kept[@]} -gt 0 ]; then
    if ! "$bin" "${kept[@]}" >"$work/$target.replay.log" 2>&1; then
      tail -n 40 "$work/$target.replay.log"
      echo "$target: a kept regression input fails again" >&2
      failed+=("$target (regressions)")
      continue
    fi
    echo "$target: ${#kept[@]} regression input(s) pass"
  fi

  # The repository's corpus stays as it is: libFuzzer adds to a copy.
  corpus="$work/$target.corpus"
  mkdir -p "$corpus" "$work/$target.artifacts"
  cp -R fuzz/corpus/"$target"/. "$corpus"/ 2>/dev/null || true
  log="$work/$target.log"
  dict=()
  [ -f "fuzz/dictionaries/$target.dict" ] && dict=(-dict="fuzz/dictionaries/$target.dict")
  "$bin" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$(max_len "$target")" -timeout=25 \
    -print_final_stats=1 -artifact_prefix="$work/$target.artifacts/" "$corpus" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  summary+=("$target: ${runs:-?} executions, ${rate:-?} per second on one core")
  if [ $status -ne 0 ]; then
    tail -n 60 "$log"
    mkdir -p "$crashes/$target"
    cp "$work/$target.artifacts/"* "$crashes/$target/" 2>/dev/null || true
    echo "$target: crashed (status $status); inputs kept in $crashes/$target" >&2
    failed+=("$target")
  else
    echo "$target: ${runs:-?} executions (${rate:-?} per second), no crash"
  fi
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all targets passed"
