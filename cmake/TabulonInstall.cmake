# Installing Tabulon as a desktop program (cmake --install) and its Debian package (cpack -G DEB,
# run by scripts/package): the two programs, the desktop entry, the icon theme's pictures, the
# AppStream metainfo, the manual pages and the package's documents with the user guide (the
# program opens its installed copy, user_guide.cpp). The embedded resources (the
# blank workbook and databases) stay inside the executables.
include(GNUInstallDirs)

set(TABULON_APP_ID org.example.tabulon.Tabulon)
set(dist ${CMAKE_SOURCE_DIR}/dist)
set(staged ${CMAKE_BINARY_DIR}/dist)

# The icon theme's bitmaps, drawn at build time by the program's own artwork code.
add_executable(tabulon-icons ${dist}/render_icons.cpp ${CMAKE_SOURCE_DIR}/src/app/artwork.cpp)
target_include_directories(tabulon-icons PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tabulon-icons PRIVATE Qt6::Gui)
add_custom_command(OUTPUT ${staged}/icons/hicolor/256x256/apps/${TABULON_APP_ID}.png
  # A sanitizer build runs the drawing too; Qt's process-lifetime allocations are not leaks.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:tabulon-icons> ${staged}/icons ${TABULON_APP_ID}
  DEPENDS tabulon-icons
  COMMENT "Drawing the program icon at the icon theme's sizes")

# Debian wants manual pages and change logs compressed, without time stamps (reproducible). The
# pages' headers carry the version of project().
set(compressed)
foreach(page tabulon.1 tabulon-cli.1)
  configure_file(${dist}/${page}.in ${staged}/${page} @ONLY)
  add_custom_command(OUTPUT ${staged}/${page}.gz
    COMMAND gzip -9nc ${staged}/${page} > ${staged}/${page}.gz
    DEPENDS ${staged}/${page})
  list(APPEND compressed ${staged}/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${staged}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}
  COMMAND gzip -9nc ${dist}/changelog > ${staged}/changelog.gz
  DEPENDS ${dist}/changelog)
add_custom_target(tabulon-desktop-files ALL
  DEPENDS ${staged}/icons/hicolor/256x256/apps/${TABULON_APP_ID}.png ${compressed} ${staged}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS tabulon tabulon-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${dist}/${TABULON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dist}/${TABULON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/${TABULON_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${staged}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${dist}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tabulon)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tabulon/guide)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabulon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tabulon")
set(CPACK_PACKAGE_CONTACT "Tabulon maintainers <maintainers@tabulon.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare, de-duplicate and query office tables")
set(CPACK_PACKAGE_DESCRIPTION
  "Tabulon loads tables from dBASE, Excel 97-2003, Excel 2007, csv, delimited text\n\
and Access files, compares two tables on a key column, removes repeated\n\
records, and queries, updates or deletes rows across several loaded tables.\n\
Every result is written to a new file; source files are never changed. The\n\
interface is in Chinese. tabulon-cli runs the comparisons and\n\
de-duplications from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tabulon.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface's characters come from a CJK font; Qt finds no usable one without it. Qt's own
# dialogs and buttons speak Chinese with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
