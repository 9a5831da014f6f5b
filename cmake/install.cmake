# `cmake --install`: the programs, their manual pages, the menu entry, the
# icon and the AppStream metainfo under the prefix's standard places.
include_guard(GLOBAL)
include(GNUInstallDirs)

# The AppStream id, also the name of the menu entry. The homepage is where
# the screenshots are published; until the program has a home on the web it
# is empty, and the metainfo and the package leave the fields out rather
# than point a software centre at a made-up address.
set(ZAFIREK_APP_ID "org.example.zafirek2")
set(ZAFIREK_HOMEPAGE "" CACHE STRING
  "The program's web site, ending in / (AppStream homepage and screenshots, Debian Homepage field); empty: none")
if(ZAFIREK_HOMEPAGE AND NOT ZAFIREK_HOMEPAGE MATCHES "^https://.*/$")
  message(FATAL_ERROR "ZAFIREK_HOMEPAGE must be an https:// address ending in /, not '${ZAFIREK_HOMEPAGE}'")
endif()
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
zafirek_check_release_notes(${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  "^zafirek2 \\(([^)]+)\\)")

set(ZAFIREK_DATA_OUT ${PROJECT_BINARY_DIR}/data)
configure_file(${PROJECT_SOURCE_DIR}/data/zafirek2.metainfo.xml.in
  ${ZAFIREK_DATA_OUT}/${ZAFIREK_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/zafirek2.desktop
  ${ZAFIREK_DATA_OUT}/${ZAFIREK_APP_ID}.desktop COPYONLY)

# Manual pages and the changelog go in gzip -9n, as Debian wants them; man
# reads them so anywhere else too.
find_program(ZAFIREK_GZIP gzip REQUIRED)
set(ZAFIREK_PROGRAMS zafirek2 zafirek2-term)
if(TARGET zafirek2-report)
  list(APPEND ZAFIREK_PROGRAMS zafirek2-report)
endif()
set(ZAFIREK_GZIPPED)
foreach(program ${ZAFIREK_PROGRAMS})
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${program} has no manual page man/${program}.1")
  endif()
  configure_file(${page} ${ZAFIREK_DATA_OUT}/${program}.1 @ONLY)
  list(APPEND ZAFIREK_GZIPPED ${ZAFIREK_DATA_OUT}/${program}.1)
endforeach()
list(APPEND ZAFIREK_GZIPPED ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)

set(ZAFIREK_GZIP_OUTPUTS)
foreach(file ${ZAFIREK_GZIPPED})
  get_filename_component(name ${file} NAME)
  set(out ${ZAFIREK_DATA_OUT}/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${ZAFIREK_GZIP} -9n -c ${file} > ${out}
    DEPENDS ${file} VERBATIM)
  list(APPEND ZAFIREK_GZIP_OUTPUTS ${out})
endforeach()
add_custom_target(zafirek_install_data ALL DEPENDS ${ZAFIREK_GZIP_OUTPUTS})

install(TARGETS ${ZAFIREK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program ${ZAFIREK_PROGRAMS})
  install(FILES ${ZAFIREK_DATA_OUT}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${ZAFIREK_DATA_OUT}/${ZAFIREK_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZAFIREK_DATA_OUT}/${ZAFIREK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
  ${PROJECT_SOURCE_DIR}/packaging/debian/README
  ${ZAFIREK_DATA_OUT}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's overrides, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/zafirek2.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zafirek2)

if(ZAFIREK_TESTS)
  # The installed tree: every file in its place, the entry and the metainfo
  # valid, the manual pages clean, the installed programs' arguments.
  add_test(NAME e2e_release_install
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/release/install_test.sh
      ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${ZAFIREK_APP_ID} ${ZAFIREK_PROGRAMS})
  set_tests_properties(e2e_release_install PROPERTIES TIMEOUT 300 LABELS e2e SKIP_RETURN_CODE 77)
endif()
