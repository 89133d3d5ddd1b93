# The stamp script against a clock that moves on one second at every read,
# from the last second of a year: the stamp must still name that second.
# Run as: cmake -DSTAMP_SCRIPT=... -DSTAMP_FILE=... -P build_stamp_midnight.cmake
set(ENV{TZ} "UTC")
set(ENV{SOURCE_DATE_EPOCH} 1798761599)  # Dec 31 2026 23:59:59 UTC

function(string mode out)
  if(NOT mode STREQUAL "TIMESTAMP")
    message(FATAL_ERROR "this clock only serves string(TIMESTAMP); teach it string(${mode})")
  endif()
  _string(TIMESTAMP value "${ARGV2}")  # the format, kept whole: it may hold list separators
  set(${out} "${value}" PARENT_SCOPE)
  math(EXPR next "$ENV{SOURCE_DATE_EPOCH} + 1")
  set(ENV{SOURCE_DATE_EPOCH} ${next})
endfunction()

include("${STAMP_SCRIPT}")

file(READ "${STAMP_FILE}" stamp)
foreach(expected "BuildDate() { return \"Dec 31 2026\"; }" "BuildTime() { return \"23:59:59\"; }")
  _string(FIND "${stamp}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "stamp lacks ${expected}:\n${stamp}")
  endif()
endforeach()
