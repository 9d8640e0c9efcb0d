# Run by the install step, once per package: writes the files a Debian package carries beside
# the game itself, made at install time from their single sources, so that every package and
# every install tree gets the same ones. Each package: its copyright file (the licence text from
# LICENSE) and its changelog (from the git history); the game's package also its manual page,
# the icon's PNG renderings for menus that draw no SVG, and the software-centre listing.
# Expects KORVANE_PACKAGE (the package's name), KORVANE_SOURCE_DIR, KORVANE_WORK_DIR (a scratch
# folder of the build), KORVANE_VERSION, KORVANE_MAINTAINER, KORVANE_HOMEPAGE,
# KORVANE_APPSTREAM_ID, KORVANE_ICON_SIZES and the install folders KORVANE_INSTALL_GAMES_DIR,
# KORVANE_INSTALL_PROGRAM_DIR and KORVANE_INSTALL_DATA_DIR; the game's package also sets
# KORVANE_GAME_FILES.
# A scratch folder of this install's own: installs into other trees may run at the same time.
string(SHA1 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(work ${KORVANE_WORK_DIR}/${destination})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

function(korvane_run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "korvane: ${what} failed: ${error}")
  endif()
endfunction()

# gzip as Debian compresses documentation: the highest level, no name or time stamp inside.
function(korvane_gzip input output)
  korvane_run("compressing ${input}" gzip -9 -n -c ${input} OUTPUT_FILE ${output})
endfunction()

# The dates come from the last commit, never from the clock: the same commit, the same files.
execute_process(COMMAND git -C ${KORVANE_SOURCE_DIR} log -1 --format=%cs HEAD
                OUTPUT_VARIABLE KORVANE_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "korvane: the package's changelog and dates come from the project's git "
                      "history, and ${KORVANE_SOURCE_DIR} has none: install from a git checkout")
endif()
execute_process(COMMAND git -C ${KORVANE_SOURCE_DIR} log --reverse --format=%cs HEAD
                OUTPUT_VARIABLE dates OUTPUT_STRIP_TRAILING_WHITESPACE)
string(SUBSTRING "${dates}" 0 4 first_year)
string(SUBSTRING "${KORVANE_RELEASE_DATE}" 0 4 last_year)
set(KORVANE_COPYRIGHT_YEARS ${first_year})
if(NOT last_year STREQUAL first_year)
  set(KORVANE_COPYRIGHT_YEARS ${first_year}-${last_year})
endif()

# The licence paragraph of the copyright format: LICENSE's text without its copyright line,
# each line indented by one space, an empty line written as " .".
file(READ ${KORVANE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^Copyright [^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " KORVANE_LICENSE_TEXT " ${licence}")

configure_file(${KORVANE_SOURCE_DIR}/app/package/copyright.in ${work}/copyright @ONLY)
korvane_run("writing the changelog" sh ${KORVANE_SOURCE_DIR}/app/package/changelog.sh
            ${KORVANE_SOURCE_DIR} ${KORVANE_VERSION} "${KORVANE_MAINTAINER}" OUTPUT_FILE ${work}/changelog)
korvane_gzip(${work}/changelog ${work}/changelog.gz)
file(INSTALL ${work}/copyright ${work}/changelog.gz
     DESTINATION ${CMAKE_INSTALL_PREFIX}/share/doc/${KORVANE_PACKAGE})

if(NOT KORVANE_GAME_FILES)
  file(REMOVE_RECURSE ${work})
  return()
endif()

# The installed paths, never hyphenated (roff's "\%"), each slash a place where the page may
# break a line ("\:"), so that an install tree in a deep folder renders without warnings too.
foreach(path LAUNCHER:${KORVANE_INSTALL_GAMES_DIR}/korvane PROGRAM:${KORVANE_INSTALL_PROGRAM_DIR}/korvane
        DATA:${KORVANE_INSTALL_DATA_DIR})
  string(REGEX MATCH "^[A-Z]+" name ${path})
  string(REGEX REPLACE "^[A-Z]+:" "${CMAKE_INSTALL_PREFIX}/" path ${path})
  string(REPLACE "/" "/\\:" path ${path})
  set(KORVANE_${name} "\\%${path}")
endforeach()
configure_file(${KORVANE_SOURCE_DIR}/app/package/korvane.6 ${work}/korvane.6 @ONLY)
korvane_gzip(${work}/korvane.6 ${work}/korvane.6.gz)
file(INSTALL ${work}/korvane.6.gz DESTINATION ${CMAKE_INSTALL_PREFIX}/share/man/man6)

string(REGEX REPLACE "^.*<([^>]+)>$" "\\1" KORVANE_MAINTAINER_ADDRESS "${KORVANE_MAINTAINER}")
configure_file(${KORVANE_SOURCE_DIR}/app/desktop/korvane.metainfo.xml.in
               ${work}/${KORVANE_APPSTREAM_ID}.metainfo.xml @ONLY)
file(INSTALL ${work}/${KORVANE_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_PREFIX}/share/metainfo)

find_program(svg_renderer rsvg-convert)
if(NOT svg_renderer)
  message(FATAL_ERROR "korvane: the icon's PNG renderings need rsvg-convert (Debian package librsvg2-bin)")
endif()
foreach(size IN LISTS KORVANE_ICON_SIZES)
  file(MAKE_DIRECTORY ${work}/icons/${size}x${size})
  korvane_run("rendering the ${size} pixel icon" ${svg_renderer} --width ${size} --height ${size}
              --output ${work}/icons/${size}x${size}/korvane.png ${KORVANE_SOURCE_DIR}/app/desktop/korvane.svg)
  file(INSTALL ${work}/icons/${size}x${size}/korvane.png
       DESTINATION ${CMAKE_INSTALL_PREFIX}/share/icons/hicolor/${size}x${size}/apps)
endforeach()
file(REMOVE_RECURSE ${work})
