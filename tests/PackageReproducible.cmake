# Makes the Debian packages of the checkout's last commit twice with tools/package.sh, in two
# clones in folders of different names, the second under another umask, time zone and locale,
# and checks that each package comes out byte for byte the same both times, and that lintian
# (pedantic, every tag level) finds nothing in them beyond the overrides the game ships.
# cmake -DSOURCE_DIR=<project> -DBINARY_DIR=<scratch> -P PackageReproducible.cmake
file(REMOVE_RECURSE ${BINARY_DIR})
file(MAKE_DIRECTORY ${BINARY_DIR})
# The packages say which commit they are made of; work not committed yet is not in them.
execute_process(COMMAND git -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changes RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the packages are made from a git checkout, and ${SOURCE_DIR} is none")
endif()
if(changes)
  message(STATUS "packaging the last commit; changes not committed are left out:\n${changes}")
endif()

# Two builds one after the other, each on a share of the machine: at most four compile jobs.
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 4)
  set(cores 4)
endif()
set(builds first second-build-elsewhere)
set(first_environment TZ=UTC LC_ALL=C)
set(second-build-elsewhere_environment TZ=Pacific/Kiritimati LC_ALL=C.UTF-8)
set(first_umask 022)
set(second-build-elsewhere_umask 077)
foreach(build IN LISTS builds)
  set(tree ${BINARY_DIR}/${build})
  execute_process(
    COMMAND sh -c "umask ${${build}_umask} && git clone --quiet --no-hardlinks \"$0\" \"$1\""
            ${SOURCE_DIR} ${tree}
    RESULT_VARIABLE status ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cloning the checkout failed:\n${output}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${${build}_environment} CMAKE_BUILD_PARALLEL_LEVEL=${cores}
            sh -c "umask ${${build}_umask} && exec tools/package.sh"
    WORKING_DIRECTORY ${tree}
    RESULT_VARIABLE status OUTPUT_VARIABLE made ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/package.sh failed in ${tree}:\n${output}")
  endif()
  string(STRIP "${made}" made)
  string(REPLACE "\n" ";" made "${made}")
  set(${build}_debs ${made})
endforeach()

list(LENGTH first_debs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected the game's and the media's packages, got: ${first_debs}")
endif()
foreach(deb IN LISTS first_debs)
  get_filename_component(name ${deb} NAME)
  set(again ${BINARY_DIR}/second-build-elsewhere/build-package/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${deb} ${again} RESULT_VARIABLE differs)
  if(differs)
    execute_process(COMMAND sh -c "dpkg-deb -c \"$0\" > \"$0.contents\"; dpkg-deb -c \"$1\" > \"$1.contents\";
                                   diff \"$0.contents\" \"$1.contents\"" ${deb} ${again}
                    OUTPUT_VARIABLE listing)
    message(FATAL_ERROR "two builds of one commit made different ${name} (kept in ${BINARY_DIR}); "
                        "their listings differ by:\n${listing}")
  endif()
endforeach()

# Every tag lintian has, the pedantic and experimental ones included; the overrides the game's
# package ships (with the reasons beside them) hide only what they name.
execute_process(COMMAND lintian --pedantic --display-info --display-experimental ${first_debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
string(REGEX REPLACE "[^\n]*running with root privileges is not recommended![^\n]*\n?" "" errors "${errors}")
string(STRIP "${tags}${errors}" found)
if(found OR NOT status EQUAL 0)
  message(FATAL_ERROR "lintian (status ${status}) on ${first_debs}:\n${found}")
endif()
file(REMOVE_RECURSE ${BINARY_DIR})
