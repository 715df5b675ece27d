# Installation the way Linux desktop games install, and the Debian package.
install(TARGETS brawlix brawlix-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The launcher finds the game beside itself, so the prefix is free.
install(PROGRAMS packaging/brawlix-launcher DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/brawlix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# What software centres show: the AppStream metainfo, beside the menu entry it launches.
set(BRAWLIX_APPSTREAM_ID "io.github.brawlix.Brawlix" CACHE STRING "AppStream component id")
set(BRAWLIX_APPSTREAM_HOMEPAGE "https://github.com/brawlix/brawlix" CACHE STRING
    "Home page the AppStream metainfo names")
set(BRAWLIX_SCREENSHOT_BASE "https://raw.githubusercontent.com/brawlix/brawlix/main/docs/images"
    CACHE STRING "Where the AppStream screenshots (docs/images) are published")
if(BRAWLIX_HOMEPAGE)
  set(BRAWLIX_APPSTREAM_HOMEPAGE "${BRAWLIX_HOMEPAGE}")
endif()
configure_file(packaging/brawlix.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${BRAWLIX_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${BRAWLIX_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/brawlix.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME brawlix)
set(CPACK_PACKAGE_VENDOR "Brawlix developers")
set(CPACK_PACKAGE_CONTACT "Brawlix developers <brawlix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Two-player stick-figure fighting game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
