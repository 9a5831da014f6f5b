# What names the program outside its own files, set here once for every
# build (a school's packager sets them with -D or here):
# - ZAFIREK_APP_ID, the AppStream id: the metainfo's id and file name. The
#   menu entry is zafirek2.desktop whatever the id, so copies of it made
#   for a class folder stay in force when the id changes.
# - ZAFIREK_HOMEPAGE, the program's web site: AppStream homepage and
#   screenshots, and the Debian packages' Homepage field. Until the program
#   has a home on the web it is empty, and the metainfo and the packages leave
#   the fields out rather than point a software centre at a made-up address.
# The packages' Maintainer, where problem reports go, is in debian/control.
include_guard(GLOBAL)

set(ZAFIREK_APP_ID "org.example.zafirek2" CACHE STRING
  "The AppStream id, in reverse-DNS form (org.school.zafirek2)")
if(NOT ZAFIREK_APP_ID MATCHES "^[a-z][a-z0-9]*(\\.[A-Za-z0-9_-]+)+$")
  message(FATAL_ERROR "ZAFIREK_APP_ID must be a reverse-DNS name like org.school.zafirek2, not '${ZAFIREK_APP_ID}'")
endif()
set(ZAFIREK_DESKTOP_ID zafirek2.desktop)

set(ZAFIREK_HOMEPAGE "" CACHE STRING
  "The program's web site, ending in / (AppStream homepage and screenshots, Debian Homepage field); empty: none")
if(ZAFIREK_HOMEPAGE AND NOT ZAFIREK_HOMEPAGE MATCHES "^https://.*/$")
  message(FATAL_ERROR "ZAFIREK_HOMEPAGE must be an https:// address ending in /, not '${ZAFIREK_HOMEPAGE}'")
endif()
# For debian/rules: the Homepage field of every package built from this tree.
file(WRITE ${PROJECT_BINARY_DIR}/zafirek2.substvars "zafirek2:Homepage=${ZAFIREK_HOMEPAGE}\n")
