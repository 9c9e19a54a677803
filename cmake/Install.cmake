# Installation as a desktop application and the Debian package built from it
# (`cmake --build <dir> --target package` gives velmara_<version>_amd64.deb).
include(GNUInstallDirs)

set(velmara_programs velmara-glove-sim velmara-project velmara-report velmara-export)
if(VELMARA_GUI)
  list(PREPEND velmara_programs velmara)
endif()
install(TARGETS ${velmara_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/velmara.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/velmara.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# udev reads lib/udev/rules.d under /usr, not the multiarch library folder.
install(FILES packaging/60-velmara.rules DESTINATION lib/udev/rules.d)
include(cmake/PackageDocs.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmara)
set(CPACK_PACKAGE_VENDOR "Velmara")
set(CPACK_PACKAGE_CONTACT "${VELMARA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set up, calibrate and watch instrumented data gloves")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmara keeps a list of data gloves (five finger-flex sensors and an accelerometer on a serial port each), samples them, learns each finger's range and shows the selected glove live.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The packaged programs carry no debug information; the build folder keeps it.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
if(VELMARA_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMARA_HOMEPAGE}")
endif()
# The wx and liblo runtime packages come from what the programs link; without dpkg-shlibdeps, from the
# packages of this Debian release.
find_program(VELMARA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELMARA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libwxgtk3.2-1 | libwxgtk3.2-1t64, libwxgtk-gl3.2-1 | libwxgtk-gl3.2-1t64, libwxbase3.2-1 | libwxbase3.2-1t64, libgl1, liblo7, libedf1, libc6, libstdc++6")
endif()
include(CPack)
