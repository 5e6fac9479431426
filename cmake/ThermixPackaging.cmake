# What `cmake --install` lays out and what `cpack` packs, for the one version
# that project() sets.
#
# The Windows build installs what goes into the host's plug-in folder and
# nothing else: the DLL without its debug information and a short install
# note. cpack packs that layout as thermix-VERSION-win32.zip. The debug file
# installs only on request (`cmake --install ... --component debug`).
#
# The native build installs simhost, the plug-in library and simhost's data
# folder (its airfields, scenarios and stand-ins for the plug-in's files)
# under bin/, lib/ and share/thermix/, where the installed simhost finds
# them; cpack packs them as a .tar.gz and a Debian package.

set(CPACK_PACKAGE_NAME thermix)
set(CPACK_PACKAGE_VENDOR "${THERMIX_MAKER_TEXT}")
set(CPACK_PACKAGE_CONTACT "${THERMIX_AUTHOR_TEXT} <${THERMIX_CONTACT_TEXT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  install(FILES $<TARGET_FILE:thermix> DESTINATION .)
  configure_file(packaging/INSTALL-win32.txt.in INSTALL.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/INSTALL.txt DESTINATION .)
  install(FILES $<TARGET_FILE:thermix>.debug DESTINATION . COMPONENT debug EXCLUDE_FROM_ALL)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME thermix-${PROJECT_VERSION}-win32)
  # The zip holds the files themselves, ready for the plug-in folder.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS thermix LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  if(THERMIX_BUILD_HOST)
    install(TARGETS simhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY data/ DESTINATION ${THERMIX_INSTALL_DATADIR})
  endif()

  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME thermix-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # The dependencies come from the libraries simhost links (dpkg-shlibdeps).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The binaries ship stripped; their debug information goes into the
  # thermix-dbgsym package.
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
endif()

include(CPack)
