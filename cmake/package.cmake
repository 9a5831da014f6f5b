# The Debian package, from the installed tree:
#   cmake --preset release && cmake --build --preset release
#   cd build-release && cpack -G DEB
# gives zafirek2_<version>_<arch>.deb and its debugging symbols in
# zafirek2-dbgsym_<version>_<arch>.ddeb. Its dependencies come from
# dpkg-shlibdeps, so they follow the libraries the programs really link.
include_guard(GLOBAL)

set(ZAFIREK_MAINTAINER "ZAFIREK-2 developers <zafirek2@example.org>" CACHE STRING
  "Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zafirek2)
set(CPACK_PACKAGE_VENDOR "The ZAFIREK-2 developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZAFIREK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classroom drill of the past tense of 73 English verbs")
set(CPACK_PACKAGE_DESCRIPTION "\
For every verb the student picks the spelling rule of the past form and the
pronunciation of its ending with a moving cursor, then types the past form
into an example sentence. Every answer and the score go into a plain-text
score file for the teacher; F10 stops a lesson and opens the teacher's menu.
.
The program keeps the look of the original four-colour classroom program and
is used from the keyboard alone, in a window (zafirek2) or in a text
terminal (zafirek2-term). The class report (zafirek2-report) shows a whole
class from its score files as text, as CSV files for a spreadsheet or as one
HTML page.")
# The programs keep their symbols until CPack has moved them into
# zafirek2-dbgsym_<version>_<arch>.ddeb and stripped them, as Debian's
# dh_strip does; cmake/deb_repack.cmake then gives both packages Debian's
# modes, md5sums and compression.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_ZAFIREK_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_strip.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_repack.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package is built from the release tree, not from the developers' one.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZAFIREK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ZAFIREK_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZAFIREK_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
