# The web page as one download: `cmake --build build-web --target web_zip`
# packs web/, web-single/zafirek2.html, the class folder's example server
# files (server/), a README for whoever puts it on a school web server or a
# USB stick and the licence into zafirek2-web-<version>.zip.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/web_files.cmake)

set(ZAFIREK_WEB_ZIP_NAME zafirek2-web-${PROJECT_VERSION})
set(ZAFIREK_WEB_ZIP ${PROJECT_BINARY_DIR}/${ZAFIREK_WEB_ZIP_NAME}.zip)
set(ZAFIREK_WEB_STAGE ${PROJECT_BINARY_DIR}/web-zip/${ZAFIREK_WEB_ZIP_NAME})
list(TRANSFORM ZAFIREK_WEB_SERVER_FILES PREPEND ${PROJECT_SOURCE_DIR}/data/web/ OUTPUT_VARIABLE server_files)
list(TRANSFORM ZAFIREK_WEB_PAGE_FILES PREPEND ${PROJECT_BINARY_DIR}/web/ OUTPUT_VARIABLE page_files)
configure_file(${PROJECT_SOURCE_DIR}/data/web/README.txt.in ${PROJECT_BINARY_DIR}/web-zip/README.txt @ONLY)

add_custom_command(OUTPUT ${ZAFIREK_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${ZAFIREK_WEB_STAGE} -DBINARY=${PROJECT_BINARY_DIR}
    -DREADME=${PROJECT_BINARY_DIR}/web-zip/README.txt -DLICENSE=${PROJECT_SOURCE_DIR}/COPYING
    -DSERVER=${PROJECT_SOURCE_DIR}/data/web "-DFILES=${ZAFIREK_WEB_PAGE_FILES}"
    "-DSERVER_FILES=${ZAFIREK_WEB_SERVER_FILES}"
    -P ${PROJECT_SOURCE_DIR}/cmake/web_zip_stage.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZAFIREK_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZAFIREK_WEB_ZIP} --format=zip ${ZAFIREK_WEB_ZIP_NAME}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/web-zip
  DEPENDS zafirek_web zafirek_web_single ${PROJECT_BINARY_DIR}/web-zip/README.txt
    ${PROJECT_SOURCE_DIR}/COPYING ${PROJECT_SOURCE_DIR}/cmake/web_zip_stage.cmake
    ${server_files} ${page_files} ${PROJECT_BINARY_DIR}/web-single/zafirek2.html
  VERBATIM)
add_custom_target(web_zip DEPENDS ${ZAFIREK_WEB_ZIP})
