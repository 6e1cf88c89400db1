# The installed layout. `cmake --install` puts the program and arklist-cli
# in bin/, libbvapi and libwin16 in the library folder, the printer drivers
# and the help viewer in libexec/arklist/, the help document and the icon in
# share/arklist/, and the desktop's files (menu entry, icons, file type,
# AppStream data, manual pages, completion) where the desktop looks for
# them. Every folder is found relative to the program's own, so the prefix
# can be chosen at install time (--prefix, DESTDIR) and the program needs
# no configured path.
include(GNUInstallDirs)

# The desktop's name of the program: the menu entry, icon and AppStream id.
set(ARKLIST_APP_ID "io.github.arklist.Arklist")
set(ARKLIST_HOMEPAGE "" CACHE STRING
  "The project's web page, named in the AppStream data (with its screenshot below it) and as the Debian package's Homepage; empty: none is named")
# Builds configured when the setting had a placeholder under example.org
# keep it in their cache; it names no page of the project.
if(ARKLIST_HOMEPAGE STREQUAL "https://example.org/arklist/")
  set(ARKLIST_HOMEPAGE "" CACHE STRING "" FORCE)
endif()
include(ArklistHomepage)
arklist_homepage_fields("${ARKLIST_HOMEPAGE}")

set(ARKLIST_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/arklist)
set(ARKLIST_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBEXECDIR}/arklist)

# arklist_relative_dir(OUT FROM TO): TO as seen from FROM, both folders below
# the prefix, e.g. "../share/arklist".
function(arklist_relative_dir out from to)
  foreach(dir from to)
    if(IS_ABSOLUTE "${${dir}}")
      set(${dir}_full "${${dir}}")
    else()
      set(${dir}_full "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
  endforeach()
  file(RELATIVE_PATH rel "${from_full}" "${to_full}")
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

arklist_relative_dir(ARKLIST_DATA_FROM_BIN ${CMAKE_INSTALL_BINDIR} ${ARKLIST_INSTALL_DATADIR})
arklist_relative_dir(ARKLIST_MODULES_FROM_BIN ${CMAKE_INSTALL_BINDIR} ${ARKLIST_INSTALL_MODULEDIR})
arklist_relative_dir(ARKLIST_LIB_FROM_BIN ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
arklist_relative_dir(ARKLIST_LIB_FROM_MODULES ${ARKLIST_INSTALL_MODULEDIR} ${CMAKE_INSTALL_LIBDIR})

# Run paths of the installed binaries: the program and arklist-cli find the
# libraries (libbvapi through dlopen by its soname too), the drivers find
# libwin16; the build folder keeps its own run paths.
set(ARKLIST_INSTALL_RPATH_BIN "$ORIGIN/${ARKLIST_LIB_FROM_BIN}")
set(ARKLIST_INSTALL_RPATH_LIB "$ORIGIN")
set(ARKLIST_INSTALL_RPATH_MODULES "$ORIGIN/${ARKLIST_LIB_FROM_MODULES}")
