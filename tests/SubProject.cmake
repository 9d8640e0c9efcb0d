# Configures a small outer project that takes the game in with add_subdirectory, as a project
# that bundles it (or FetchContent) would, and builds two of the game's targets in it that
# include from the game's own source root: the game must name its folders by its own project's
# source and build folders, never by the outer project's.
# cmake -DSOURCE_DIR=<project> -DBINARY_DIR=<scratch> -P SubProject.cmake
file(REMOVE_RECURSE ${BINARY_DIR})
file(MAKE_DIRECTORY ${BINARY_DIR}/outer)
file(WRITE ${BINARY_DIR}/outer/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.16)\n"
  "project(Outer LANGUAGES CXX)\n"
  "add_subdirectory(\"${SOURCE_DIR}\" korvane)\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} --no-warn-unused-cli -S ${BINARY_DIR}/outer -B ${BINARY_DIR}/build
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE configured ERROR_VARIABLE configured)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the game as a sub-project failed:\n${configured}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR}/build --target korvane_drawable_limit korvane_safe_writer
  RESULT_VARIABLE status OUTPUT_VARIABLE built ERROR_VARIABLE built)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the game's targets as a sub-project failed:\n${built}")
endif()
if(NOT EXISTS ${BINARY_DIR}/build/korvane/generated/app/BuiltInSettings.cpp)
  message(FATAL_ERROR "the game's generated files are not in its own build folder")
endif()
file(REMOVE_RECURSE ${BINARY_DIR})
