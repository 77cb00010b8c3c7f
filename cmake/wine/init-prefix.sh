#!/bin/sh
# init-prefix.sh PREFIX: makes PREFIX a ready 32-bit wine prefix, once.
# Safe to call from many test programs starting at the same moment: the
# first one boots the prefix while holding a lock, the others wait for it
# and then find the prefix ready.
set -eu

prefix=${1:?usage: init-prefix.sh PREFIX}
ready="$prefix/.meshcache-ready"
[ -f "$ready" ] && exit 0

command -v wine >/dev/null 2>&1 || {
  echo "init-prefix: wine is not installed (Debian: wine and wine32:i386)" >&2
  exit 1
}
command -v flock >/dev/null 2>&1 || {
  echo "init-prefix: flock is not installed (Debian: util-linux)" >&2
  exit 1
}

# Headless and quiet: no display, no debug channels, no offer to install
# Mono or Gecko (no test program needs them).
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$ready" ]; then
  # A prefix left half-made by an interrupted boot is made again.
  rm -rf "$prefix"
  if ! wineboot -i >"$prefix.log" 2>&1; then
    echo "init-prefix: wineboot failed for $prefix; see $prefix.log" >&2
    exit 1
  fi
  # wineboot returns before the registry is written out.
  wineserver -w
  touch "$ready"
fi
