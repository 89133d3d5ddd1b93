# Cross build for 64-bit Windows with MinGW-w64 (posix threads: the win32
# flavour lacks std::thread). Test programs run through Wine.
#   cmake -S . -B build-win -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#     -DUPDATER_IMAGEGEN_EXECUTABLE=<host build>/tools/imagegen/orvanel-imagegen
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the programs then need no MinGW DLLs next to them under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The loader itself, not the /usr/bin/wine wrapper: much faster per start,
# and it runs 64-bit programs without a 32-bit Wine.
find_program(UPDATER_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT UPDATER_WINE64)
  find_program(UPDATER_WINE64 NAMES wine NO_CMAKE_FIND_ROOT_PATH)
endif()
if(UPDATER_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${UPDATER_WINE64}")
endif()

# List test cases when ctest runs (Wine is up then), not at build time.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# GoogleTest is built from Debian's sources (libgtest-dev) inside the cross
# build: find_package(GTest) picks up cmake/mingw/FindGTest.cmake.
set(UPDATER_GTEST_SOURCE_DIR /usr/src/googletest)
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/mingw")
