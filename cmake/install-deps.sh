#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
# Usage: cmake/install-deps.sh [native] [windows] [sanitizers] [web] [browser] [python]
# web: node and npm, which bundle mcf view's page; browser: Chromium for its tests.
# Quiet when nothing is missing; needs root (or sudo) only when something is.
set -euo pipefail

native=(cmake ninja-build g++ gcc pkg-config python3 file
        libgtest-dev googletest libgmock-dev libbenchmark-dev
        libcairo2-dev libfast-float-dev libtinyobjloader-dev libxxhash-dev nlohmann-json3-dev
        help2man clang-format clang llvm e2fsprogs)
windows=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
         wine wine32:i386 googletest)
sanitizers=(clang libclang-rt-14-dev)
python=(python3-dev pybind11-dev python3-numpy python3-pytest)
browser=(chromium)

wanted=()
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
    *) echo "install-deps: unknown group '$group' (native, windows, sanitizers, web, browser, python)" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${wanted[@]+"${wanted[@]}"}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: missing packages (${missing[*]}) and not root" >&2; exit 1; }
  sudo=sudo
fi
echo "install-deps: installing ${missing[*]}"
if [ "$need_i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
