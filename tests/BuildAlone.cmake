# Configures and builds the game in a scratch build folder as a player's machine would, with the
# tests off and CMake's searches for GoogleTest, X11 and Google Benchmark disabled (the game finds
# the Xlib it uses itself through pkg-config), and checks that the game and its media come out
# and that the build printed no warning.
# cmake -DSOURCE_DIR=<project> -DBINARY_DIR=<scratch> -P BuildAlone.cmake
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} --no-warn-unused-cli -S ${SOURCE_DIR} -B ${BINARY_DIR}
          -DCMAKE_BUILD_TYPE=RelWithDebInfo
          -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the game alone failed:\n${configured}")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j ${cores}
  RESULT_VARIABLE status OUTPUT_VARIABLE built ERROR_VARIABLE built)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the game alone failed:\n${built}")
endif()
string(REGEX MATCH "[^\n]*[Ww]arning[^\n]*" warning "${configured}\n${built}")
if(warning)
  message(FATAL_ERROR "the game's build printed a warning: ${warning}")
endif()
foreach(file korvane plugins.cfg resources.cfg ogre.cfg.default media/models/SFighter.mesh
        media/scripts/Korvane.overlay)
  if(NOT EXISTS ${BINARY_DIR}/game/${file})
    message(FATAL_ERROR "the game alone lacks game/${file}")
  endif()
endforeach()
if(EXISTS ${BINARY_DIR}/tests OR EXISTS ${BINARY_DIR}/bench)
  message(FATAL_ERROR "the game alone built the tests or the benchmarks")
endif()
file(REMOVE_RECURSE ${BINARY_DIR})
