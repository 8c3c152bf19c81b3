#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan and runs every test;
# then builds the fuzz targets with clang and runs each once over its seed corpus.
source "$(dirname "$0")/tools/setup/common.sh"
install_packages
build build/test -DPELORIN_TESTS=ON -DPELORIN_SANITIZE=ON -DPELORIN_BENCH=ON
cd "$ROOT/build/test"
ctest --output-on-failure -j"$(nproc)"

build_target build/fuzz fuzzers -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPELORIN_FUZZ=ON
cd "$ROOT/build/fuzz"
ctest --output-on-failure -j"$(nproc)"
