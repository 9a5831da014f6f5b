# Run by CPack before it packs: removes the .comment and .note sections from
# the programs in the staging tree, as Debian's dh_strip does. CPack then
# moves their debugging symbols into the -dbgsym package and strips them.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_ZAFIREK_OBJCOPY}" --remove-section=.comment
      --remove-section=.note "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot remove the .comment and .note sections of ${program}")
  endif()
endforeach()
