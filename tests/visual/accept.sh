#!/usr/bin/env bash
# Makes the pictures the visual tests draw now the references they compare with, after a
# deliberate change of the look. Builds first; any arguments go to ctest (e.g. -R finale).
# Look at every changed picture (git diff --stat tests/visual/reference) before committing.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${KORVANE_BUILD_DIR:-build}
cmake --build "$build" -j "$(nproc)" --target VisualTests
(cd "$build" && KORVANE_ACCEPT_VISUALS=1 ctest --output-on-failure -j "$(nproc)" -L visual "$@")
