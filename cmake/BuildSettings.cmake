# Build-time settings of the program: validated here, handed to the code as a
# generated header so no secret or constant is written into the sources.
string(LENGTH "${UPDATER_ACCESS_TOKEN}" _token_length)
if(NOT _token_length EQUAL 15)
  message(FATAL_ERROR "UPDATER_ACCESS_TOKEN must be exactly 15 characters (got ${_token_length})")
endif()
if(NOT UPDATER_ACCESS_TOKEN MATCHES "^[ -~]+$")
  message(FATAL_ERROR "UPDATER_ACCESS_TOKEN must hold printable ASCII characters only")
endif()
if(NOT UPDATER_IMAGE_KEY MATCHES "^(0x[0-9A-Fa-f]+|[0-9]+)$")
  message(FATAL_ERROR "UPDATER_IMAGE_KEY must be a number from 0 to 255")
endif()
math(EXPR UPDATER_IMAGE_KEY_VALUE "${UPDATER_IMAGE_KEY}")
if(UPDATER_IMAGE_KEY_VALUE LESS 0 OR UPDATER_IMAGE_KEY_VALUE GREATER 255)
  message(FATAL_ERROR "UPDATER_IMAGE_KEY must be a number from 0 to 255")
endif()

# The token is emitted as character codes so it never appears as a string in the binary's sources.
set(_token_codes "")
foreach(_i RANGE 0 14)
  string(SUBSTRING "${UPDATER_ACCESS_TOKEN}" ${_i} 1 _c)
  string(HEX "${_c}" _hex)
  list(APPEND _token_codes "0x${_hex}")
endforeach()
list(JOIN _token_codes ", " UPDATER_ACCESS_TOKEN_CODES)

set(UPDATER_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in"
               "${UPDATER_GENERATED_DIR}/build_settings.h" @ONLY)

# One release number for packages and --version, from project(VERSION).
configure_file("${CMAKE_SOURCE_DIR}/cmake/program_version.h.in"
               "${UPDATER_GENERATED_DIR}/program_version.h" @ONLY)
