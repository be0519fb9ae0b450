#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing (sudo when not root).
# Sourced by ./play, ./test and .ci/run; the list lives here once.
QP_PACKAGES=(
  cmake make g++ pkg-config
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  default-jdk-headless libtheora-dev libogg-dev
)
# What only the tests need: clang builds the fuzz targets (fuzz/, run by .ci/run).
QP_TEST_PACKAGES=(clang)

# Extra packages may be named as arguments (./test names QP_TEST_PACKAGES).
qp_ensure_packages() {
  local missing=()
  local p
  for p in "${QP_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: packages ${missing[*]} are missing and this user cannot install them (no sudo)" >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds the given build folder incrementally; extra args go to cmake.
qp_build() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "$@"
  fi
  cmake --build "$dir" -j "$(nproc)"
}
