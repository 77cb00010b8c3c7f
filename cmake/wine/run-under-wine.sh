#!/bin/sh
# run-under-wine.sh [--prefix PREFIX] PROGRAM [ARGS...]
# Runs one Windows console program under wine, headless, with its standard
# output, standard error and exit status passed through. ctest uses it as
# the cross build's emulator. PREFIX (default: $MESHCACHE_WINEPREFIX, else
# ~/.cache/meshcache/wineprefix) is booted on first use and shared by all
# programs of a build tree.
set -eu

prefix=${MESHCACHE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/meshcache/wineprefix}
if [ "${1:-}" = "--prefix" ]; then
  prefix=${2:?run-under-wine: --prefix needs a folder}
  shift 2
fi
case "$prefix" in /*) ;; *) prefix="$PWD/$prefix" ;; esac
[ $# -ge 1 ] || { echo "usage: run-under-wine.sh [--prefix PREFIX] PROGRAM [ARGS...]" >&2; exit 2; }

"$(dirname "$0")/init-prefix.sh" "$prefix"

unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Keep one wine server alive across the test programs of a run instead of
# starting one per program; it ends by itself a few seconds after the last.
# When one is already running this start is refused, which is fine.
wineserver -p5 </dev/null >/dev/null 2>&1 || true
# The first program of a wine session starts its service processes, which
# inherit that program's standard streams and live as long as the server:
# a caller that reads the program's output through a pipe (ctest does)
# would wait for them. A silent program starts the session instead.
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true

exec wine "$@"
