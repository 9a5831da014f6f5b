# `cmake --install`: the programs, their manual pages, the menu entry, the
# icon and the AppStream metainfo under the prefix's standard places. The
# Debian packages carry whatever it installs (translations too); their own
# files (copyright, changelog, README.Debian) are debian/'s.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(ZAFIREK_METAINFO_WEB "")
if(ZAFIREK_HOMEPAGE)
  string(CONCAT ZAFIREK_METAINFO_WEB
    "  <url type=\"homepage\">${ZAFIREK_HOMEPAGE}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The title screen</caption>\n"
    "      <image type=\"source\" width=\"960\" height=\"600\">${ZAFIREK_HOMEPAGE}screenshots/title.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()

# The release notes name the newest version first; it must be this one.
function(zafirek_check_release_notes file pattern)
  file(STRINGS ${file} lines REGEX "${pattern}" LIMIT_COUNT 1)
  string(REGEX MATCH "${pattern}" match "${lines}")
  if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${file} names version '${CMAKE_MATCH_1}' first, "
      "not ${PROJECT_VERSION} of project(): add the release notes for ${PROJECT_VERSION}")
  endif()
endfunction()
zafirek_check_release_notes(${PROJECT_SOURCE_DIR}/data/zafirek2.metainfo.xml.in
  "<release version=\"([^\"]+)\"")
zafirek_check_release_notes(${PROJECT_SOURCE_DIR}/debian/changelog
  "^zafirek2 \\(([^)]+)\\)")

set(ZAFIREK_DATA_OUT ${PROJECT_BINARY_DIR}/data)
configure_file(${PROJECT_SOURCE_DIR}/data/zafirek2.metainfo.xml.in
  ${ZAFIREK_DATA_OUT}/${ZAFIREK_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/zafirek2.desktop
  ${ZAFIREK_DATA_OUT}/${ZAFIREK_DESKTOP_ID} COPYONLY)

set(ZAFIREK_PROGRAMS zafirek2 zafirek2-term)
if(TARGET zafirek2-report)
  list(APPEND ZAFIREK_PROGRAMS zafirek2-report)
endif()

# Manual pages go in gzip -9n, as Debian wants them; man reads them so
# anywhere else too.
find_program(ZAFIREK_GZIP gzip REQUIRED)
set(ZAFIREK_GZIP_OUTPUTS)
foreach(program ${ZAFIREK_PROGRAMS})
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${program} has no manual page man/${program}.1")
  endif()
  set(out ${ZAFIREK_DATA_OUT}/${program}.1)
  configure_file(${page} ${out} @ONLY)
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${ZAFIREK_GZIP} -9n -c ${out} > ${out}.gz
    DEPENDS ${out} VERBATIM)
  list(APPEND ZAFIREK_GZIP_OUTPUTS ${out}.gz)
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(zafirek_install_data ALL DEPENDS ${ZAFIREK_GZIP_OUTPUTS})

install(TARGETS ${ZAFIREK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZAFIREK_DATA_OUT}/${ZAFIREK_DESKTOP_ID}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZAFIREK_DATA_OUT}/${ZAFIREK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

if(ZAFIREK_TESTS)
  # The installed tree: every file in its place, the entry and the metainfo
  # valid, the manual pages clean, the installed programs' arguments.
  add_test(NAME e2e_release_install
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/release/install_test.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${ZAFIREK_APP_ID} ${ZAFIREK_PROGRAMS})
  set_tests_properties(e2e_release_install PROPERTIES TIMEOUT 300 LABELS e2e SKIP_RETURN_CODE 77)
  # One advice per error in the README, README.Debian and the manual pages.
  add_test(NAME docs_error_advice
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/release/error_advice_test.sh ${PROJECT_SOURCE_DIR})
  set_tests_properties(docs_error_advice PROPERTIES TIMEOUT 60 LABELS unit)
endif()
