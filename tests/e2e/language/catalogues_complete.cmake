# Extracts the marked texts from the sources afresh and fails when a
# catalogue lacks one, leaves one untranslated or fuzzy, or keeps one the
# sources no longer have.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${XGETTEXT} ${OPTIONS} -o ${WORK}/zafirek2.pot ${SOURCES}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
set(failures 0)
foreach(language ${LANGUAGES})
  execute_process(COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching -o ${WORK}/${language}.po
      ${ROOT}/po/${language}.po ${WORK}/zafirek2.pot RESULT_VARIABLE status)
  execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${WORK}/${language}.po
    ERROR_VARIABLE statistics RESULT_VARIABLE status)
  string(STRIP "${statistics}" statistics)
  file(STRINGS ${WORK}/${language}.po obsolete REGEX "^#~ msgid")
  if(NOT status EQUAL 0 OR statistics MATCHES "untranslated|fuzzy" OR obsolete)
    message(SEND_ERROR "po/${language}.po: ${statistics}; no longer in the sources: ${obsolete}\n"
      "(cmake --build <build> --target zafirek_pot brings it up to date)")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "po/${language}.po: ${statistics}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} catalogue(s) incomplete")
endif()
