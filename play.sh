#!/usr/bin/env bash
# Installs what is missing, builds the sample game and starts it (offscreen when there is no display).
source "$(dirname "$0")/tools/setup/common.sh"
install_packages
build build/release -DPELORIN_BENCH=ON
# The game as it ships: the install step lays out its folder afresh, the executable stripped.
SHIPPED="$ROOT/build/release/Wyldmere"
rm -rf "$SHIPPED"
cmake --install "$ROOT/build/release" --prefix "$SHIPPED" >/dev/null
cd "$SHIPPED"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display found: running offscreen (end it with Ctrl+C)."
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
fi
exec ./Wyldmere
