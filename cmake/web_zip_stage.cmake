# Stages the web zip's folder: `cmake -DSTAGE=... -DBINARY=... -DREADME=...
# -DLICENSE=... -DSERVER=... -DFILES=... -DSERVER_FILES=... -P
# web_zip_stage.cmake` (FILES: the page's files in BINARY/web, SERVER_FILES:
# the server's in SERVER). Every folder is 0755 and every file 0644,
# whatever the umask of the build and the modes the compiler left; the
# README and the licence get CR LF line ends for the Windows users who
# unpack the zip there.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/web" "${STAGE}/web-single" "${STAGE}/server")
# The page, its class report module, and what makes it installable and offline.
foreach(file IN LISTS FILES)
  file(COPY_FILE "${BINARY}/web/${file}" "${STAGE}/web/${file}")
endforeach()
file(COPY_FILE "${BINARY}/web-single/zafirek2.html" "${STAGE}/web-single/zafirek2.html")
foreach(file IN LISTS SERVER_FILES)
  file(COPY_FILE "${SERVER}/${file}" "${STAGE}/server/${file}")
endforeach()
foreach(pair "${README}|README.txt" "${LICENSE}|COPYING.txt")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ "${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${STAGE}/${to}" "${text}")
endforeach()
file(CHMOD_RECURSE "${STAGE}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
