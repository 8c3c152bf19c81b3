#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan and runs every test.
source "$(dirname "$0")/tools/setup/common.sh"
install_packages
build build/test -DPELORIN_TESTS=ON -DPELORIN_SANITIZE=ON -DPELORIN_BENCH=ON
cd "$ROOT/build/test"
ctest --output-on-failure -j"$(nproc)"
