# Every file of the web page beside zafirek2.html, named once: the service
# worker keeps these for offline use, the build puts them in web/, the zip
# carries them in its web/, and the recipes copy web/ whole.
set(ZAFIREK_WEB_PAGE_FILES
  zafirek2.html zafirek2.js zafirek2.wasm zafirek2-page.js zafirek2-report.js zafirek2-report.wasm
  zafirek2-sw.js zafirek2.webmanifest zafirek2-48.png zafirek2-256.png zafirek2.svg)
# The class folder's server files in data/web/, carried in the zip's server/.
set(ZAFIREK_WEB_SERVER_FILES zafirek2-apache.conf zafirek2-nginx.conf zafirek2-settings.json)
# For the service worker's source: 'a', 'b', ... (all but the worker itself).
set(ZAFIREK_WEB_PAGE_FILES_JS ${ZAFIREK_WEB_PAGE_FILES})
list(REMOVE_ITEM ZAFIREK_WEB_PAGE_FILES_JS zafirek2-sw.js)
list(JOIN ZAFIREK_WEB_PAGE_FILES_JS "', '" ZAFIREK_WEB_PAGE_FILES_JS)
set(ZAFIREK_WEB_PAGE_FILES_JS "'${ZAFIREK_WEB_PAGE_FILES_JS}'")
# For the web build's checks (tests/e2e/web/build_web.sh), one name a line.
list(JOIN ZAFIREK_WEB_PAGE_FILES "\n" ZAFIREK_WEB_PAGE_FILES_LINES)
file(WRITE ${PROJECT_BINARY_DIR}/web-files.txt "${ZAFIREK_WEB_PAGE_FILES_LINES}\n")
