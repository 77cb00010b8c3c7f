#!/usr/bin/env bash
# The demo: one animated mesh's whole road through the plug-in, in the
# stand-in host. Installs the Debian packages the build needs when some are
# missing, builds the API 700 plug-in, mayahost and mcf (preset
# native-api700), then runs demo/run_demo.py: an OBJ sequence is generated,
# converted with obj2mcf, played back through meshCacheNode, captured with
# morlak, checked, and drawn as a PNG contact sheet. Everything lands in
# demo-out/, emptied first; the last line names it.
# Usage: ./demo.sh
set -euo pipefail
cd "$(dirname "$0")"

preset=native-api700
build_dir=build/$preset
api_version=700
jobs=$(nproc 2>/dev/null || echo 2)
started=$SECONDS

echo "== packages (cmake/install-deps.sh native web)"
cmake/install-deps.sh native web

echo "== configuring and building ($preset; log: $build_dir/demo-build.log)"
mkdir -p "$build_dir"
build_log=$build_dir/demo-build.log
if ! cmake --preset "$preset" >"$build_log" 2>&1 ||
   ! cmake --build --preset "$preset" -j "$jobs" \
       --target "mayahost_api$api_version" "meshcache_plugin_api$api_version" mcf >>"$build_log" 2>&1; then
  tail -n 30 "$build_log" >&2
  echo "demo.sh: the build failed; the whole log: $build_log" >&2
  exit 1
fi
echo "== built mayahost, the plug-in and mcf in $build_dir ($((SECONDS - started)) s so far)"

exec python3 demo/run_demo.py --build-dir "$build_dir" --out demo-out --api-version "$api_version"
