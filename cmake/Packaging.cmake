# What an installation holds (GNUInstallDirs) and the Debian package CPack
# builds from it: the window, the command-line trim beside it, the desktop
# entry, icon and AppStream metadata.
include(GNUInstallDirs)

# The program knows the same name as kDesktopId (SettingsPlace.h).
set(VELLORA_DESKTOP_ID org.vellora.Vellora)
# The day the present version was released; it changes with the version.
set(VELLORA_RELEASE_DATE 2026-12-17)

configure_file(${PROJECT_SOURCE_DIR}/packaging/${VELLORA_DESKTOP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${VELLORA_DESKTOP_ID}.metainfo.xml @ONLY)

install(TARGETS vellora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vellora-trim)
  install(TARGETS vellora-trim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${VELLORA_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${VELLORA_DESKTOP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VELLORA_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Vellora <vellora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trim the margins of 16-bit TIFF film scans bit for bit")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vellora (Веллора) trims the margins of film scans stored as 16-bit TIFF
files (uncompressed, LZW, Deflate or PackBits; strips or tiles; BigTIFF too)
without changing a sample: a crop frame of a fixed size in
image pixels, lossless rotation, mirroring and inversion, and a batch walked
through by keyboard. vellora-trim does the same trim from the command line,
for whole folders and rolls. The program speaks Russian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries come from what the program links. Named here: the toolkit's
# Russian texts, which are data, and the SVG library, whose plugin draws the
# buttons' icons although the program calls none of its functions. The
# Deflate library is linked; named too, as the reader cannot do without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libqt6svg6 (>= 6.4), libdeflate0")
# The window's font; without it the texts fall back to a wider one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-dejavu-extra")
include(CPack)
