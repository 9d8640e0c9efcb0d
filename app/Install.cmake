# Installing like a Debian game: the program and its data under the install prefix, a launcher on
# the PATH that runs the game from the player's own folder, a desktop entry and an icon; CPack
# makes the .deb from the same rules (tools/package.sh).
set(KORVANE_INSTALL_GAMES_DIR games)                       # the launcher, on the PATH
set(KORVANE_INSTALL_PROGRAM_DIR lib/games/korvane)         # the executable itself
set(KORVANE_INSTALL_DATA_DIR share/games/korvane)          # media and configuration files

install(TARGETS korvane RUNTIME DESTINATION ${KORVANE_INSTALL_PROGRAM_DIR})
install(PROGRAMS app/desktop/korvane-launcher.sh DESTINATION ${KORVANE_INSTALL_GAMES_DIR}
        RENAME korvane)
install(DIRECTORY ${KORVANE_GAME_DIR}/media DESTINATION ${KORVANE_INSTALL_DATA_DIR})
install(FILES ${KORVANE_GAME_DIR}/plugins.cfg ${KORVANE_GAME_DIR}/ogre.cfg.default
        DESTINATION ${KORVANE_INSTALL_DATA_DIR})
install(FILES app/desktop/korvane.desktop DESTINATION share/applications)
install(FILES app/desktop/korvane.svg DESTINATION share/icons/hicolor/scalable/apps)

# resources.cfg must name the media where they end up, so it is written when the files are
# installed: a staged install (DESTDIR, CPack) names the final prefix, a plain
# `cmake --install --prefix` names that prefix.
install(CODE "
  set(KORVANE_MEDIA_ROOT \"\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_DATA_DIR}/media\")
  set(KORVANE_FONT_DIR \"${KORVANE_FONT_DIR}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/media/resources.cfg.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_DATA_DIR}/resources.cfg\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_DATA_DIR}/resources.cfg\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3-D space arcade game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fly the ship inside a wrapping cube of space, pick up crates in Precision mode, dodge the\n five look-alike malus boxes, and deliver a crate to every red marker on the spinning stargate ring.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# A package installs under /usr, staged through DESTDIR so that resources.cfg names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links come from dpkg-shlibdeps, as run-time packages only (the
# engine's, whose package also holds the plug-ins it loads by name, and OIS). Mesa's GL drivers
# and the DejaVu font are needed too, and no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-dejavu-core")
include(CPack)
