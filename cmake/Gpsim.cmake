# gpsim's development headers and glib, for the modules loaded into gpsim.
# gpsim_module(<target> <what> <sources>...) adds the module where both are
# present and says what is left out where they are not; the normal build does
# not need them. Not in a sanitizer build: the system's gpsim carries no
# sanitizer runtime, so an instrumented module cannot be loaded into it.
function(gpsim_module target what)
  if(WIN32 OR UPDATER_SANITIZE)
    return()
  endif()
  find_path(GPSIM_INCLUDE_DIR gpsim/modules.h)
  find_library(GPSIM_LIBRARY gpsim)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(GLIB QUIET glib-2.0)
  endif()
  if(NOT GPSIM_INCLUDE_DIR OR NOT GPSIM_LIBRARY OR NOT GLIB_FOUND)
    message(STATUS "gpsim-dev or glib not found: building without ${what}")
    return()
  endif()
  add_library(${target} MODULE ${ARGN})
  target_include_directories(${target} PRIVATE ${GPSIM_INCLUDE_DIR} ${GLIB_INCLUDE_DIRS})
  target_link_libraries(${target} PRIVATE ${GPSIM_LIBRARY})
  # gpsim's headers are not clean under the project's warnings.
  target_compile_options(${target} PRIVATE -w)
  # gpsim opens "<name given>.0".
  set_target_properties(${target} PROPERTIES PREFIX "lib" SUFFIX ".so.0")
endfunction()
