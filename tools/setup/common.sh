# Shared by play.sh and test.sh: installs what a fresh Debian 12 machine lacks and builds.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsndfile1-dev libtheora-dev libogg-dev libvorbis-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1
  liblua5.2-dev libluabind-dev libboost-dev libutfcpp-dev libfreeimage-dev libtinyxml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libcrypto++-dev
  zip openssl
  python3  # the layer check among the tests
  libx11-dev xvfb
  clang libclang-rt-dev
  llvm  # llvm-symbolizer: the sanitizers' reports name functions and lines
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# build <dir> <cmake options...>
build() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j"$(nproc)"
}

# build_target <dir> <target> <cmake options...>: only the target and what it needs.
build_target() {
  local dir=$1 target=$2; shift 2
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j"$(nproc)" --target "$target"
}
