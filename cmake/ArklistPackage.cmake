# The Debian package: `cpack -G DEB` in the build folder makes
# arklist_<version>-1_<arch>.deb from the install rules, with the library
# dependencies that dpkg-shlibdeps finds for every binary.
set(ARKLIST_PACKAGE_MAINTAINER "The Arklist developers <arklist@example.org>" CACHE STRING
  "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arklist)
set(CPACK_PACKAGE_VENDOR "The Arklist developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalog of the contents of ZIP archives")
set(CPACK_PACKAGE_DESCRIPTION
  "Arklist searches directories or drives, reads the directory of every ZIP archive it finds
(headers only: nothing is decompressed) and lists every member: name, archive, date and
size. The list can be sorted, searched, printed and reduced to duplicate names, and saved
as a catalog file (*.ARK) to open again later. arklist-cli runs the same engine for scripts.")
set(CPACK_PACKAGE_CONTACT ${ARKLIST_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ARKLIST_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(ARKLIST_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ARKLIST_HOMEPAGE_URL})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded at run time, so no library dependency
# names them; without them the window cannot open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme")

include(CPack)
