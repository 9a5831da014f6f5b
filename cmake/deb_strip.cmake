# Run by CPack before it packs: strips the programs in the staging tree as
# Debian's dh_strip does, without the .comment and .note sections a plain
# strip leaves behind.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_ZAFIREK_STRIP}" --remove-section=.comment --remove-section=.note
      --strip-unneeded "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
endforeach()
