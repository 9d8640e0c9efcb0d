#!/usr/bin/env bash
# Installs what the game and its tests need (Debian 12 or 13), builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh

install_missing "${GAME_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build_all
status=0
(cd build && ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@") || status=$?

# Memory and undefined behaviour: the in-process tests (the playthrough and the one-hour soak
# among them) and the real-window journey once more, built with AddressSanitizer, LeakSanitizer
# and UBSan, in build-asan.
# Any report fails its test. KORVANE_SKIP_SANITIZERS=1 leaves this out, for quick local runs.
if [ "${KORVANE_SKIP_SANITIZERS:-0}" != 1 ]; then
  build_sanitized
  sanitized_test_options
  (cd build-asan && ctest --output-on-failure --timeout 900 -j "$(nproc)" -L inprocess) || status=$?
  # The real executable on the paths only a real window takes (the dialog, the GL window, the
  # closes, X faults, resizes and focus changes from outside, the installed launcher): the
  # journey, the window's foundation, the closes, the desktop's focus moves, the whole fault
  # matrix with its error paths and the renderer's preparation behind the dialog, on the
  # sanitized game. The preparation helper is the sanitized game too and its streams lead
  # nowhere, so those tests keep every report, the game's and the helper's, in a file of their
  # output, and any such file fails its test. The engine's own leaks on two of its error paths
  # are named in the suppressions, and so is what Mesa's GLX client keeps of the render system's
  # first look at the screen's configs (by the client's library name: the stacks stay walked by
  # frame pointers, which keep the game's frames fast enough for its windows' deadlines). Two
  # more findings are the engine's and the driver's, and this compiler's AddressSanitizer cannot
  # suppress either by frame. The engine's image code
  # frees the dialog logo's pixels, which Codec_STBI allocated with malloc, with delete[]:
  # mismatched deallocations go unchecked in this run only. Mesa's software driver is unloaded
  # before the leak check, which leaves the blocks its globals still hold as leaks without
  # frames to name: preloaded, it stays mapped and its blocks stay reachable.
  mesa_driver=$(dpkg -L libgl1-mesa-dri | grep '/swrast_dri\.so$' | head -n 1)
  (cd build-asan &&
    ASAN_OPTIONS="$ASAN_OPTIONS:alloc_dealloc_mismatch=0:verify_asan_link_order=0" LD_PRELOAD="$mesa_driver" \
      ctest --output-on-failure --timeout 900 -j "$(nproc)" -L window \
        -R '^(JourneyWindow|FoundationWindow|DesktopWindow|Session/ClosedFromOutside|Window/ResizedFromOutside|Launcher/LauncherFault|OgreCfg/SettingsFault|Configuration/FatalFault|MediaDamaged/FatalFault|MediaRemoved/FatalFault|PreparationWindow|Cache/PreparedStart)[./]') \
    || status=$?
fi
exit "$status"
