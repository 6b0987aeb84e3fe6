#!/usr/bin/env bash
# The plain native release build the native benchmarks run from (scripts/test builds only
# the sanitizer one): the locked libraries built for `native` (gcc, -O3) and the project in
# build/native, benchmarks and tests included.
#   bench/build_native.sh     then e.g. build/native/bench/decoders_bench
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/common.sh"
ensure_packages
ensure_third_party native
build_tree native -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DVARNELT_THIRD_PARTY_PREFIX=$CACHE/third-party/native"
log "built build/native"
