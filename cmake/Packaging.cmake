# Packages a user installs. On Linux, `cpack -G DEB` in a build configured
# with UPDATER_PACKAGING=ON makes orvanel_<version>_amd64.deb; the Windows zip
# and installer are made from the cross build by scripts/package with the
# files in packaging/windows/. The programs' own CMakeLists install them.
option(UPDATER_PACKAGING
  "Also install the desktop entry, icons, man pages, bash completion and copyright (needs help2man)" OFF)

set(UPDATER_PACKAGING_SOURCE "${CMAKE_SOURCE_DIR}/packaging")
set(UPDATER_PACKAGE_CONTACT "Orvanel developers <orvanel@kestrin.example>")

# The Debian changelog's newest entry must be this release.
file(STRINGS "${UPDATER_PACKAGING_SOURCE}/linux/changelog" _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^orvanel \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/linux/changelog: add an entry for version ${PROJECT_VERSION} "
                      "(its newest is: ${_changelog_top})")
endif()

if(UPDATER_PACKAGING AND UNIX AND NOT CMAKE_CROSSCOMPILING)
  find_program(UPDATER_HELP2MAN help2man REQUIRED)
  find_program(UPDATER_GZIP gzip REQUIRED)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_out "${CMAKE_BINARY_DIR}/packaging")
  set(_doc "${CMAKE_INSTALL_DATADIR}/doc/orvanel")
  set(_linux "${UPDATER_PACKAGING_SOURCE}/linux")
  set(_made "")

  # Man pages, compressed as Debian wants them, from each program's --help.
  # The release is given here: orvanel-cli's --version tells more than it,
  # and orvanel-devsim's --version is the simulated bootloader's.
  function(updater_man_page target summary)
    set(page "${_out}/${target}.1")
    set(sections "${_linux}/${target}.h2m")  # what --help does not say: files, see also
    add_custom_command(OUTPUT "${page}.gz"
      COMMAND "${UPDATER_HELP2MAN}" --no-info --section=1 "--name=${summary}"
              "--version-string=${PROJECT_VERSION}" "--include=${sections}"
              "--output=${page}" "$<TARGET_FILE:${target}>"
      COMMAND "${UPDATER_GZIP}" -9nf "${page}"
      DEPENDS ${target} "${sections}"
      COMMENT "Writing the man page of ${target}" VERBATIM)
    install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    set(_made ${_made} "${page}.gz" PARENT_SCOPE)
  endfunction()
  updater_man_page(orvanel-cli "update a device's firmware over its serial bootloader")
  updater_man_page(orvanel-devsim "a simulated device bootloader on a pseudo-terminal")
  updater_man_page(orvanel-imagegen "turn an image set into the image data a build carries")

  # The window program: a page written by hand, a desktop entry and icons.
  if(TARGET orvanel)
    configure_file("${_linux}/orvanel.1" "${_out}/orvanel.1" @ONLY)
    add_custom_command(OUTPUT "${_out}/orvanel.1.gz"
      COMMAND "${UPDATER_GZIP}" -9nkf "${_out}/orvanel.1"
      DEPENDS "${_out}/orvanel.1" VERBATIM)
    list(APPEND _made "${_out}/orvanel.1.gz")
    install(FILES "${_out}/orvanel.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    install(FILES "${_linux}/orvanel.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

    set(_draw "${CMAKE_SOURCE_DIR}/src/ui/resources/draw_pictures.py")
    add_custom_command(OUTPUT "${_out}/icons.stamp"
      COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_out}/hicolor"
      COMMAND "${Python3_EXECUTABLE}" "${_draw}" --icons "${_out}/hicolor"
      COMMAND "${CMAKE_COMMAND}" -E touch "${_out}/icons.stamp"
      DEPENDS "${_draw}" COMMENT "Drawing the desktop icons" VERBATIM)
    list(APPEND _made "${_out}/icons.stamp")
    install(DIRECTORY "${_out}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
  endif()

  # "Unknow Device" is the program's own text, kept as its users know it.
  install(FILES "${_linux}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
          RENAME orvanel)

  install(FILES "${_linux}/orvanel-cli.bash-completion"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME orvanel-cli)

  # copyright: the end-user license agreement the program shows, as a
  # machine-readable copyright file (blank lines become " .").
  file(READ "${CMAKE_SOURCE_DIR}/src/front/agreement.txt" _license)
  string(REPLACE "(this line carries the product title)" "END-USER LICENSE AGREEMENT FOR ORVANEL"
         _license "${_license}")
  string(STRIP "${_license}" _license)
  string(REPLACE "\n" "\n " _license " ${_license}")
  string(REGEX REPLACE "\n[ ]+\n" "\n .\n" _license "${_license}")
  string(REGEX REPLACE "\n[ ]+\n" "\n .\n" ORVANEL_LICENSE_TEXT "${_license}")
  configure_file("${_linux}/copyright.in" "${_out}/copyright" @ONLY)
  install(FILES "${_out}/copyright" DESTINATION "${_doc}")

  add_custom_command(OUTPUT "${_out}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${_linux}/changelog" "${_out}/changelog"
    COMMAND "${UPDATER_GZIP}" -9nf "${_out}/changelog"
    DEPENDS "${_linux}/changelog" VERBATIM)
  list(APPEND _made "${_out}/changelog.gz")
  install(FILES "${_out}/changelog.gz" DESTINATION "${_doc}")

  add_custom_target(updater_package_files ALL DEPENDS ${_made})
endif()

set(CPACK_PACKAGE_NAME orvanel)
set(CPACK_PACKAGE_VENDOR "Kestrin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${UPDATER_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for PIC18 and PIC24/dsPIC33 devices")
set(CPACK_PACKAGE_DESCRIPTION
  "Finds a device's serial bootloader on a serial port and programs the\n"
  "firmware image the build carries into it, block by block, each block\n"
  "confirmed by the device. The package holds the window program, the\n"
  "command-line updater orvanel-cli, a simulated device for trying it without\n"
  "hardware and the image generator.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
