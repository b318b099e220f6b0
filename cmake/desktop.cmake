# Installing the game as a desktop game, and its Debian package.
#
# `cmake --install` puts the binary under games/ and, under share/, the menu entry, the icons
# (drawn at build time by tools/icon, the same code that draws the window icon), the AppStream
# metadata, the manual page (made from --help) and the package's copyright and changelog.
# The UI font is not installed: the game finds it where Debian's fonts-dejavu-core puts it.
#
# The package is made by CPack's DEB generator from these same install rules, so the files are
# listed once; `bash scripts/package.sh` is the one command.

# The emblem is plain code: the window links it for its icon, tools/icon for the icon files.
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/icon ${CMAKE_BINARY_DIR}/tools/icon)
if(TARGET relic_render)
  target_link_libraries(relic_render PUBLIC relic_emblem)
endif()
if(TARGET test_emblem)
  target_link_libraries(test_emblem PRIVATE relic_emblem)
  # The icon tool's PNG encoder, checked by reading its files back with libpng.
  if(TARGET relic-icon AND TARGET PNG::PNG)
    target_sources(test_emblem PRIVATE ${CMAKE_SOURCE_DIR}/tools/icon/png_write.cpp)
    target_include_directories(test_emblem PRIVATE ${CMAKE_SOURCE_DIR}/tools/icon)
    target_link_libraries(test_emblem PRIVATE ZLIB::ZLIB PNG::PNG)
    target_compile_definitions(test_emblem PRIVATE RELIC_TEST_ICON_FILE=1)
  endif()
endif()

# A cross build (the browser build) runs no tool it builds and installs no desktop files; a
# headless-only build is no desktop game.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
if(NOT RELIC_HAVE_WINDOW)
  message(STATUS "No window front end: no menu entry, icons or package to install")
  return()
endif()

include(GNUInstallDirs)
set(RELIC_APP_ID "org.relicskirmish.RelicSkirmish")
set(RELIC_INSTALL_BINDIR "games" CACHE STRING "Where the binary is installed, under the prefix")
set(RELIC_HOMEPAGE "https://relic-skirmish.example" CACHE STRING
    "The project's web address: the homepage of the metadata and the base of its screenshot")
set(RELIC_MAINTAINER
    "Relic Skirmish maintainers <maintainers@users.noreply.c-seed-eaa80df6.example>"
    CACHE STRING "The package's maintainer")
# The game has no free licence yet; this one word changes it in the metadata and copyright file.
set(RELIC_LICENSE_SPDX "LicenseRef-proprietary")

# One summary and one description for the menu, the metadata, the manual and the package.
file(READ ${CMAKE_SOURCE_DIR}/packaging/summary.txt RELIC_SUMMARY)
string(STRIP "${RELIC_SUMMARY}" RELIC_SUMMARY)
string(SUBSTRING "${RELIC_SUMMARY}" 0 1 _first)
string(SUBSTRING "${RELIC_SUMMARY}" 1 -1 _rest)
string(TOUPPER "${_first}" _first)
set(RELIC_SUMMARY_SENTENCE "${_first}${_rest}")
file(READ ${CMAKE_SOURCE_DIR}/packaging/description.txt _desc)
string(STRIP "${_desc}" _desc)
string(REPLACE ";" "," _paras "${_desc}")
string(REGEX REPLACE "\n\n+" ";" _paras "${_paras}")
set(RELIC_DESCRIPTION_XML "")
set(RELIC_DESCRIPTION_DEB "")
foreach(p IN LISTS _paras)
  string(REPLACE "&" "&amp;" x "${p}")
  string(REPLACE "<" "&lt;" x "${x}")
  string(REPLACE ">" "&gt;" x "${x}")
  string(REPLACE "\n" " " x "${x}")
  string(APPEND RELIC_DESCRIPTION_XML "    <p>${x}</p>\n")
  if(RELIC_DESCRIPTION_DEB)
    string(APPEND RELIC_DESCRIPTION_DEB "\n.\n")
  endif()
  string(APPEND RELIC_DESCRIPTION_DEB "${p}")
endforeach()
string(STRIP "${RELIC_DESCRIPTION_XML}" RELIC_DESCRIPTION_XML)
set(RELIC_DESCRIPTION_XML "    ${RELIC_DESCRIPTION_XML}")

# Software centres show the newest release of the metadata as the version: a new version needs
# its entry there.
file(READ ${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in _meta)
string(FIND "${_meta}" "<release version=\"${PROJECT_VERSION}\"" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "packaging/metainfo.xml.in has no <release> entry for ${PROJECT_VERSION}")
endif()

set(_out ${CMAKE_BINARY_DIR}/desktop)
configure_file(${CMAKE_SOURCE_DIR}/packaging/relic-skirmish.desktop.in
               ${_out}/${RELIC_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/metainfo.xml.in
               ${_out}/${RELIC_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${_out}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${_out}/changelog @ONLY)

find_program(RELIC_GZIP gzip REQUIRED)
# Icons in the sizes menus and software centres ask for.
set(RELIC_ICON_SIZES 48 64 128 256 512)
set(_icons "")
foreach(s IN LISTS RELIC_ICON_SIZES)
  set(f ${_out}/icons/${s}/${RELIC_APP_ID}.png)
  add_custom_command(OUTPUT ${f}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${s}
    COMMAND relic-icon ${s} ${f}
    DEPENDS relic-icon
    COMMENT "Drawing the ${s} px icon" VERBATIM)
  list(APPEND _icons ${f})
  install(FILES ${f} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
endforeach()

# The manual page, from --help, compressed as Debian keeps manuals (without a time stamp, so the
# package is the same from one build to the next).
set(_man ${_out}/relic-skirmish.6)
add_custom_command(OUTPUT ${_man}.gz
  COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:relic-skirmish> -DOUT=${_man}
          -DSUMMARY=${RELIC_SUMMARY} -DDESCRIPTION=${CMAKE_SOURCE_DIR}/packaging/description.txt
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
  COMMAND ${RELIC_GZIP} -9nf ${_man}
  DEPENDS relic-skirmish ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
          ${CMAKE_SOURCE_DIR}/packaging/description.txt
  COMMENT "Writing the manual page" VERBATIM)
add_custom_command(OUTPUT ${_out}/changelog.gz
  COMMAND ${RELIC_GZIP} -9nkf ${_out}/changelog
  DEPENDS ${_out}/changelog VERBATIM)
add_custom_target(relic-desktop-files ALL DEPENDS ${_icons} ${_man}.gz ${_out}/changelog.gz)

install(TARGETS relic-skirmish RUNTIME DESTINATION ${RELIC_INSTALL_BINDIR})
install(FILES ${_out}/${RELIC_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_out}/${RELIC_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${_out}/copyright ${_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/relic-skirmish)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME relic-skirmish)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RELIC_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RELIC_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RELIC_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${RELIC_SUMMARY}\n${RELIC_DESCRIPTION_DEB}")
# The libraries' packages (SDL2, SDL2_ttf, SQLite, libpng, the GL loader, the C++ runtime) and
# their lowest versions come from the binary itself; the font and the GL driver, which it opens
# at run time, are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
# Strips the binary as Debian's own package tools do, notes and compiler comments included.
find_program(RELIC_STRIP NAMES ${CMAKE_STRIP} strip)
configure_file(${CMAKE_SOURCE_DIR}/cmake/deb-strip.cmake.in ${CMAKE_BINARY_DIR}/deb-strip.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/deb-strip.cmake)
include(CPack)
