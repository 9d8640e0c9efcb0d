# Installing like a Debian game: the program and its data under the install prefix, a launcher on
# the PATH that runs the game from the player's own folder, a desktop entry, icons, a manual page
# and a software-centre listing; CPack makes the two .deb files from the same rules
# (tools/package.sh). The install folders, relative to the prefix, have their one home here.
set(KORVANE_INSTALL_GAMES_DIR games)                       # the launcher, on the PATH
set(KORVANE_INSTALL_PROGRAM_DIR lib/games/korvane)         # the executable itself
set(KORVANE_INSTALL_DATA_DIR share/games/korvane)          # media and configuration files

# Two packages: the game (component game, the default for every rule) and its media, which are
# the same on every architecture (component data).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
# Folders the install makes are the usual ones whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(KORVANE_GAME_PACKAGE korvane)
set(KORVANE_DATA_PACKAGE korvane-data)

install(TARGETS korvane RUNTIME DESTINATION ${KORVANE_INSTALL_PROGRAM_DIR})
# Stripped as Debian strips a program: the compiler's notes go too.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_PROGRAM_DIR}/korvane\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
# The launcher finds the program and the data from where it is installed itself, by these folders.
configure_file(app/desktop/korvane-launcher.sh.in ${PROJECT_BINARY_DIR}/generated/korvane-launcher.sh @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/generated/korvane-launcher.sh DESTINATION ${KORVANE_INSTALL_GAMES_DIR}
        RENAME korvane)
install(DIRECTORY ${KORVANE_GAME_DIR}/media DESTINATION ${KORVANE_INSTALL_DATA_DIR} COMPONENT data)
install(FILES ${KORVANE_GAME_DIR}/plugins.cfg ${KORVANE_GAME_DIR}/ogre.cfg.default
        DESTINATION ${KORVANE_INSTALL_DATA_DIR})
install(FILES app/desktop/korvane.desktop DESTINATION share/applications)
install(FILES app/desktop/korvane.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES app/package/korvane.lintian-overrides DESTINATION share/lintian/overrides
        RENAME ${KORVANE_GAME_PACKAGE})
install(FILES app/package/korvane-data.lintian-overrides DESTINATION share/lintian/overrides
        RENAME ${KORVANE_DATA_PACKAGE} COMPONENT data)

# The project's address and home, named once: the packages' maintainer, the changelog's
# signature, the copyright file and the software-centre listing take them from here.
set(KORVANE_DOMAIN korvanegame.org)
set(KORVANE_MAINTAINER "Korvane Developers <developers@${KORVANE_DOMAIN}>")
set(KORVANE_HOMEPAGE "https://${KORVANE_DOMAIN}/")
string(REPLACE "." ";" korvane_domain_parts ${KORVANE_DOMAIN})
list(REVERSE korvane_domain_parts)
list(JOIN korvane_domain_parts "." KORVANE_DOMAIN_ID)
set(KORVANE_APPSTREAM_ID ${KORVANE_DOMAIN_ID}.Korvane)

# Each package's copyright file and changelog, and the game's manual page, PNG icons and
# software-centre listing, made when installing (app/package/DebianFiles.cmake).
foreach(component game data)
  string(TOUPPER ${component} korvane_component)
  install(CODE "
    set(KORVANE_PACKAGE ${KORVANE_${korvane_component}_PACKAGE})
    set(KORVANE_GAME_FILES $<STREQUAL:${component},game>)
    set(KORVANE_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
    set(KORVANE_WORK_DIR \"${PROJECT_BINARY_DIR}/package-files\")
    set(KORVANE_VERSION ${PROJECT_VERSION})
    set(KORVANE_MAINTAINER \"${KORVANE_MAINTAINER}\")
    set(KORVANE_HOMEPAGE \"${KORVANE_HOMEPAGE}\")
    set(KORVANE_APPSTREAM_ID ${KORVANE_APPSTREAM_ID})
    set(KORVANE_ICON_SIZES 16 32 48 64 128 256)
    set(KORVANE_INSTALL_GAMES_DIR ${KORVANE_INSTALL_GAMES_DIR})
    set(KORVANE_INSTALL_PROGRAM_DIR ${KORVANE_INSTALL_PROGRAM_DIR})
    set(KORVANE_INSTALL_DATA_DIR ${KORVANE_INSTALL_DATA_DIR})
    include(\"${PROJECT_SOURCE_DIR}/app/package/DebianFiles.cmake\")
  " COMPONENT ${component})
endforeach()

# resources.cfg must name the media where they end up, so it is written when the files are
# installed: a staged install (DESTDIR, CPack) names the final prefix, a plain
# `cmake --install --prefix` names that prefix.
install(CODE "
  set(KORVANE_MEDIA_ROOT \"\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_DATA_DIR}/media\")
  set(KORVANE_FONT_DIR \"${KORVANE_FONT_DIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/media/resources.cfg.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_DATA_DIR}/resources.cfg\" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KORVANE_INSTALL_DATA_DIR}/resources.cfg\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KORVANE_GAME_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVANE_HOMEPAGE}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME ${KORVANE_GAME_PACKAGE})
set(CPACK_DEBIAN_DATA_PACKAGE_NAME ${KORVANE_DATA_PACKAGE})
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SOURCE ${KORVANE_GAME_PACKAGE})
# Each description: the summary, then lines under 80 columns.
string(JOIN "\n" CPACK_DEBIAN_GAME_DESCRIPTION
  "small 3-D space arcade game"
  "Fly the ship inside a wrapping cube of space, pick up crates in Precision"
  "mode, dodge the five look-alike malus boxes, and deliver a crate to every"
  "red marker on the spinning stargate ring."
  ""
  "A compass points to the nearest box or marker, the aim mark lights up on a"
  "marker in reach, and the game pauses at a key press.")
string(JOIN "\n" CPACK_DEBIAN_DATA_DESCRIPTION
  "small 3-D space arcade game (media)"
  "The meshes, textures and scripts of Korvane, a 3-D space arcade game: the"
  "ship, the crates, the stargate ring and its markers, the starry backdrop,"
  "the particle effects and the screens.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# A package installs under /usr, staged through DESTDIR so that resources.cfg names /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links come from dpkg-shlibdeps, as run-time packages only (the
# engine's, whose package also holds the plug-ins it loads by name, and OIS). Mesa's GL drivers
# and the DejaVu font are needed too, and no linker sees them; the media only in their own
# version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "${KORVANE_DATA_PACKAGE} (= ${PROJECT_VERSION}), libgl1-mesa-dri, fonts-dejavu-core")
include(CPack)
