# Installing the program like a desktop program: the executable in bin/, its
# plugins in lib/fjordkisten/plugins/, its files (help pages, report layouts, the database template, the error
# picture) in share/fjordkisten/, the desktop entry, icons, AppStream data and
# manual page where desktops and man look for them. `cpack -G DEB` makes the
# Debian package from the same rules.
include(GNUInstallDirs)

set(FJK_APP_ID dk.fjordkisten.Fjordkisten)
set(FJK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/fjordkisten)
set(FJK_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)

install(TARGETS FJKISTE RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The plugins the program loads the first time a user opens the browser or
# plays something, in a folder of the program's own that it finds from its
# executable's folder (../lib/fjordkisten/plugins, as in the build tree).
install(TARGETS fjk_webengine fjk_multimedia LIBRARY DESTINATION lib/fjordkisten/plugins)
# The lower-case name a shell user types and the desktop entry runs.
install(CODE "file(CREATE_LINK FJKISTE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/fjordkisten\" SYMBOLIC)")

install(DIRECTORY ${FJK_BIN_DIR}/help DESTINATION ${FJK_SHARE_DIR})
install(DIRECTORY ${FJK_BIN_DIR}/reports DESTINATION ${FJK_SHARE_DIR} OPTIONAL)
install(FILES ${FJK_BIN_DIR}/FEJL.BMP DESTINATION ${FJK_SHARE_DIR} OPTIONAL)
install(FILES ${FJK_TEMPLATE_FILE} DESTINATION ${FJK_SHARE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES ${FJK_DESKTOP_DIR}/${FJK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FJK_DESKTOP_DIR}/${FJK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${FJK_DESKTOP_DIR}/fjordkisten.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${FJK_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${FJK_DESKTOP_DIR}/fjordkisten-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${FJK_APP_ID}.png)
endforeach()

# The manual page, compressed as Debian wants it.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(FJK_MANPAGE_GZ ${CMAKE_BINARY_DIR}/fjordkisten.1.gz)
add_custom_command(OUTPUT ${FJK_MANPAGE_GZ}
                   COMMAND sh -c "${GZIP_PROGRAM} -9 -n -c \"$1\" > \"$2\"" sh ${FJK_DESKTOP_DIR}/fjordkisten.1 ${FJK_MANPAGE_GZ}
                   DEPENDS ${FJK_DESKTOP_DIR}/fjordkisten.1
                   COMMENT "Compressing the manual page"
                   VERBATIM)
add_custom_target(fjk_manpage ALL DEPENDS ${FJK_MANPAGE_GZ})
install(FILES ${FJK_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The program's own name has the same page.
install(CODE "file(CREATE_LINK fjordkisten.1.gz \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/FJKISTE.1.gz\" SYMBOLIC)")

# The licence and the changelog where Debian looks for them; a package made
# by its upstream is native, so its changelog is changelog.gz.
set(FJK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/fjordkisten)
set(FJK_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${FJK_CHANGELOG_GZ}
                   COMMAND sh -c "${GZIP_PROGRAM} -9 -n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/data/debian/changelog ${FJK_CHANGELOG_GZ}
                   DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
                   COMMENT "Compressing the changelog"
                   VERBATIM)
add_custom_target(fjk_changelog ALL DEPENDS ${FJK_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${FJK_CHANGELOG_GZ} DESTINATION ${FJK_DOC_DIR})

set(CPACK_PACKAGE_NAME fjordkisten)
set(CPACK_PACKAGE_VENDOR "Fjordkisten")
set(CPACK_PACKAGE_CONTACT "Fjordkisten-udviklerne <udviklere@fjordkisten.dk>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hjemmets samlinger i én databasefil")
# Debian wants the lines of the long description under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[
Fjordkisten keeps a household's private collections in one database file:
an address book, video films, music albums, programs and games, picture
collections and an own database whose fields the user names. Each has an
editor, a search window and printed lists. Its user interface is Danish.]=])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links are found by dpkg-shlibdeps; the rest of
# what it needs at run time is named here: xdg-utils opens letters and
# links in the desktop's programs, ca-certificates lets TLS to the mail
# server check the server's certificate.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(FJK_RUNTIME_PACKAGES qt6-qpa-plugins libqt6svg6 qt6-translations-l10n tango-icon-theme fonts-dejavu-core
                         xdg-utils ca-certificates)
list(APPEND FJK_RUNTIME_PACKAGES ${FJK_EXTRA_RUNTIME_PACKAGES})
list(JOIN FJK_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
