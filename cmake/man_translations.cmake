# The manual pages in the languages of man/po/<language>.po, made by po4a from
# the English pages when CMake runs (again whenever a page or a translation
# changes), then versioned, gzipped and installed as the English ones under
# man/<language>/man1. A paragraph not yet translated stays English.
include_guard(GLOBAL)
include(GNUInstallDirs)
find_program(ZAFIREK_PO4A_TRANSLATE po4a-translate REQUIRED)
file(GLOB ZAFIREK_MAN_TRANSLATIONS ${PROJECT_SOURCE_DIR}/man/po/*.po)
set(ZAFIREK_MAN_PAGES_TRANSLATED)
foreach(translation ${ZAFIREK_MAN_TRANSLATIONS})
  get_filename_component(language ${translation} NAME_WE)
  foreach(program ${ZAFIREK_PROGRAMS})
    set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
    set(made ${ZAFIREK_DATA_OUT}/po4a/${language}/${program}.1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page} ${translation})
    execute_process(
      COMMAND ${ZAFIREK_PO4A_TRANSLATE} --format man --master ${page} --po ${translation}
        --localized ${made} --keep 0 --master-charset UTF-8 --localized-charset UTF-8
      RESULT_VARIABLE status ERROR_VARIABLE messages OUTPUT_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "po4a-translate ${program}.1 (${language}): ${messages}")
    endif()
    set(versioned ${ZAFIREK_DATA_OUT}/${language}/${program}.1)
    configure_file(${made} ${versioned} @ONLY)
    add_custom_command(OUTPUT ${versioned}.gz
      COMMAND ${ZAFIREK_GZIP} -9n -c ${versioned} > ${versioned}.gz
      DEPENDS ${versioned} VERBATIM)
    list(APPEND ZAFIREK_MAN_PAGES_TRANSLATED ${versioned}.gz)
    install(FILES ${versioned}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${language}/man1
      RENAME ${program}.1.gz)
  endforeach()
endforeach()
add_custom_target(zafirek_man_translations ALL DEPENDS ${ZAFIREK_MAN_PAGES_TRANSLATED})

# `cmake --build <build> --target zafirek_man_pot` brings man/po up to date
# with the English pages (po4a, from the top folder).
find_program(ZAFIREK_PO4A po4a)
if(ZAFIREK_PO4A)
  add_custom_target(zafirek_man_pot
    COMMAND ${ZAFIREK_PO4A} --no-translations man/po4a.cfg
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
endif()
