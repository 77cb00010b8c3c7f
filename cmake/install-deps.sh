#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
# Usage: cmake/install-deps.sh [native] [windows] [sanitizers] [web] [browser] [python] [blender]
# web: node and npm, which bundle mcf view's page; browser: Chromium for its tests;
# blender: Blender, run headless as a client of mcf's conversions. Where
# Debian's blender cannot be had, that is said and its tests are skipped.
# Quiet when nothing is missing; needs root (or sudo) only when something is.
set -euo pipefail

native=(cmake ninja-build g++ gcc pkg-config python3 file
        libgtest-dev googletest libgmock-dev libbenchmark-dev
        libcairo2-dev libfast-float-dev libtinyobjloader-dev libxxhash-dev nlohmann-json3-dev
        help2man clang-format clang llvm e2fsprogs)
windows=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
         wine wine32:i386 googletest clang lld llvm)
sanitizers=(clang libclang-rt-14-dev)
python=(python3-dev pybind11-dev python3-numpy python3-pytest)
browser=(chromium)
blender=(blender)

wanted=()
optional=()
need_i386=0
for group in "${@:-native}"; do
  case "$group" in
    native) wanted+=("${native[@]}") ;;
    windows) wanted+=("${windows[@]}"); need_i386=1 ;;
    sanitizers) wanted+=("${sanitizers[@]}") ;;
    python) wanted+=("${python[@]}") ;;
    # A node that came with its own npm (not Debian's packages) serves as well.
    web) command -v node >/dev/null && command -v npm >/dev/null || wanted+=(nodejs npm) ;;
    browser) wanted+=("${browser[@]}") ;;
    blender) optional+=("${blender[@]}") ;;
    *) echo "install-deps: unknown group '$group' (native, windows, sanitizers, web, browser, python, blender)" >&2
       exit 2 ;;
  esac
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for pkg in "${wanted[@]+"${wanted[@]}"}"; do
  installed "$pkg" || missing+=("$pkg")
done
missing_optional=()
for pkg in "${optional[@]+"${optional[@]}"}"; do
  installed "$pkg" || missing_optional+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps: missing packages (${missing[*]} ${missing_optional[*]}) and not root" >&2; exit 1; }
  sudo=sudo
fi
if [ "$need_i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# Packages whose tests are skipped without them: one that cannot be had
# here is said, and is no failure.
for pkg in "${missing_optional[@]+"${missing_optional[@]}"}"; do
  echo "install-deps: installing $pkg"
  if ! $sudo apt-get install -y -qq "$pkg" >/dev/null; then
    echo "install-deps: Debian's package '$pkg' cannot be had here: the tests that need it are skipped" >&2
  fi
done
