# Cross builds only (put on the module path by toolchain-mingw64.cmake): the
# host's GoogleTest libraries are of no use to a Windows program, so build
# Debian's GoogleTest sources into this build and offer the usual targets.
if(TARGET GTest::gtest)
  set(GTest_FOUND TRUE)
  return()
endif()
if(NOT UPDATER_GTEST_SOURCE_DIR)
  set(UPDATER_GTEST_SOURCE_DIR /usr/src/googletest)
endif()
if(NOT EXISTS "${UPDATER_GTEST_SOURCE_DIR}/CMakeLists.txt")
  set(GTest_FOUND FALSE)
  if(GTest_FIND_REQUIRED)
    message(FATAL_ERROR "GoogleTest sources not found in ${UPDATER_GTEST_SOURCE_DIR} (install libgtest-dev)")
  endif()
  return()
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${UPDATER_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
foreach(_lib gtest gtest_main gmock gmock_main)
  if(TARGET ${_lib} AND NOT TARGET GTest::${_lib})
    # Warnings of a third-party build are not ours to read.
    target_compile_options(${_lib} PRIVATE -w)
    add_library(GTest::${_lib} ALIAS ${_lib})
  endif()
endforeach()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
