# Install rules of the Linux build and its Debian package (cpack -G DEB):
# the programs, the sample plug-ins and the plug-in kit, what XScreenSaver and
# the desktop read (lumio.xml, the .desktop entry, the icons) and the man page.
include(GNUInstallDirs)
# XScreenSaver's settings dialog reads the programs' XML from one folder
# (Debian's: /usr/share/xscreensaver/config); an install under another
# prefix names it here.
set(LUMIO_XSCREENSAVER_CONFIG_DIR "${CMAKE_INSTALL_DATADIR}/xscreensaver/config"
  CACHE STRING "Where XScreenSaver looks for its programs' XML files")

install(TARGETS lumio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET lumio_listen_program)
  install(TARGETS lumio_listen_program RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The samples, built for this system, to be copied into a user's plug-in folder.
install(TARGETS Lines Orbits LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/lumio/plugins)
install(FILES pluginkit/lumio_plugin.h pluginkit/lumio_gdi.h pluginkit/lumio_gdi_host.h pluginkit/lumio_gdi.c
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lumio/pluginkit)
install(DIRECTORY pluginkit/samples DESTINATION ${CMAKE_INSTALL_DATADIR}/lumio/pluginkit)

install(FILES resources/linux/lumio.xml DESTINATION ${LUMIO_XSCREENSAVER_CONFIG_DIR})
install(FILES resources/linux/lumio.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES resources/linux/lumio.desktop resources/linux/lumio-settings.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128)
  install(FILES resources/linux/lumio-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME lumio.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "The Iridescent Screen Saver")
set(CPACK_PACKAGE_DESCRIPTION
  "Moving abstract pictures whose colours flow, drawn in the indices of one animated palette of 236 colours. Runs in a window, over every monitor, or as an XScreenSaver program; renders displays to PNG files and animated GIFs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps its debugging symbols; the package does not.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumio developers <lumio@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the programs link come from dpkg-shlibdeps; the font the
# Effect module's text draws with is read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
include(CPack)
