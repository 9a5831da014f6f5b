# Run by CPack once the packages are made; finishes them as Debian's
# dh_fixperms, dh_md5sums and dh_builddeb would. Each package is unpacked,
# and packed again with dpkg-deb:
# - every folder 0755, every file 0755 when executable and 0644 otherwise
#   (the debugging symbols 0644), whatever the builder's umask: CPack keeps
#   the modes the staging tree was made with, and makes the debug-symbols
#   package's folders itself;
# - md5sums afresh (CPack lists the debug symbols under the paths of its
#   staging tree);
# - the debug-symbols package's documentation folder a link to the main
#   package's, as Debian's are;
# - control and data compressed with xz.
function(zafirek_mode path mode)
  if(mode STREQUAL 755)
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endfunction()

foreach(package ${CPACK_PACKAGE_FILES})
  if(NOT package MATCHES "\\.d?deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot unpack ${package}")
  endif()

  if(package MATCHES "/([^/_]+)-dbgsym_[^/]*\\.ddeb$")
    set(main ${CMAKE_MATCH_1})
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${main}" "${tree}/usr/share/doc/${main}-dbgsym" SYMBOLIC)
    # Built from the same source as the main package, which tells lintian
    # that the link stays inside the source's own packages.
    file(READ "${tree}/DEBIAN/control" control)
    if(NOT control MATCHES "(^|\n)Source:")
      string(REGEX REPLACE "(^|\n)(Package: [^\n]*\n)" "\\1\\2Source: ${main}\n" control "${control}")
      file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  list(SORT entries)
  set(md5sums "")
  foreach(entry "" ${entries})
    set(path "${tree}/${entry}")
    if(IS_SYMLINK "${path}")
      continue()
    elseif(IS_DIRECTORY "${path}")
      zafirek_mode("${path}" 755)
      continue()
    endif()
    if(entry MATCHES "^DEBIAN/")
      if(entry MATCHES "^DEBIAN/(preinst|postinst|prerm|postrm|config)$")
        zafirek_mode("${path}" 755)
      else()
        zafirek_mode("${path}" 644)
      endif()
      continue()
    endif()
    execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
    if(not_executable OR entry MATCHES "^usr/lib/debug/")
      zafirek_mode("${path}" 644)
    else()
      zafirek_mode("${path}" 755)
    endif()
    file(MD5 "${path}" sum)
    string(APPEND md5sums "${sum}  ${entry}\n")
  endforeach()
  file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
  zafirek_mode("${tree}/DEBIAN/md5sums" 644)

  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${package}"
    OUTPUT_QUIET RESULT_VARIABLE failed)
  file(REMOVE_RECURSE "${tree}")
  if(failed)
    message(FATAL_ERROR "cannot pack ${package} again")
  endif()
endforeach()
