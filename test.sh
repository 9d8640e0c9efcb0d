#!/usr/bin/env bash
# Installs what the game and its tests need (Debian 12), builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

install_missing "${GAME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_all
status=0
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@") || status=$?

# Memory and undefined behaviour: the in-process tests (the playthrough and the one-hour soak
# among them) once more, built with AddressSanitizer, LeakSanitizer and UBSan, in build-asan.
# Any report fails its test. KORVANE_SKIP_SANITIZERS=1 leaves this out, for quick local runs.
if [ "${KORVANE_SKIP_SANITIZERS:-0}" != 1 ]; then
  build_sanitized
  sanitized_test_options
  (cd build-asan && ctest --output-on-failure --timeout 900 -j "$(nproc)" -L inprocess) || status=$?
fi
exit "$status"
