# The web page as one download: `cmake --build build-web --target web_zip`
# packs web/, web-single/zafirek2.html and a README for whoever puts it on a
# school web server or a USB stick into zafirek2-web-<version>.zip.
include_guard(GLOBAL)

set(ZAFIREK_WEB_ZIP_NAME zafirek2-web-${PROJECT_VERSION})
set(ZAFIREK_WEB_ZIP ${PROJECT_BINARY_DIR}/${ZAFIREK_WEB_ZIP_NAME}.zip)
set(ZAFIREK_WEB_STAGE ${PROJECT_BINARY_DIR}/web-zip/${ZAFIREK_WEB_ZIP_NAME})
# The page, its class report module, and what makes it installable and offline.
set(ZAFIREK_WEB_FILES)
foreach(name zafirek2.html zafirek2.js zafirek2.wasm zafirek2-report.js zafirek2-report.wasm
    zafirek2-sw.js zafirek2.webmanifest zafirek2-48.png zafirek2-256.png zafirek2.svg)
  list(APPEND ZAFIREK_WEB_FILES ${PROJECT_BINARY_DIR}/web/${name})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/data/web/README.txt.in ${PROJECT_BINARY_DIR}/web-zip/README.txt @ONLY)

add_custom_command(OUTPUT ${ZAFIREK_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZAFIREK_WEB_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAFIREK_WEB_STAGE}/web ${ZAFIREK_WEB_STAGE}/web-single
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/web-zip/README.txt ${ZAFIREK_WEB_STAGE}/
  COMMAND ${CMAKE_COMMAND} -E copy ${ZAFIREK_WEB_FILES} ${ZAFIREK_WEB_STAGE}/web/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/web-single/zafirek2.html
    ${ZAFIREK_WEB_STAGE}/web-single/
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZAFIREK_WEB_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ZAFIREK_WEB_ZIP} --format=zip ${ZAFIREK_WEB_ZIP_NAME}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/web-zip
  DEPENDS zafirek_web zafirek_web_single ${PROJECT_BINARY_DIR}/web-zip/README.txt
  VERBATIM)
add_custom_target(web_zip DEPENDS ${ZAFIREK_WEB_ZIP})
