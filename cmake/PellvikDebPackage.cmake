# The Debian package of the Linux program: `cmake --build build/linux --target package`
# writes fraga-pellvik_<version>_amd64.deb into the build folder. The program, the
# desktop entry, the metainfo, the icons and the manual page come from the install rules
# of platform/linux, the same ones the source package in debian/ builds with; this adds
# the files every Debian package carries, which debhelper writes itself for that one
# (it turns PELLVIK_PACKAGE_DOCS off).
include(GNUInstallDirs)
option(PELLVIK_PACKAGE_DOCS "Install the copyright file and the changelog for CPack's package" ON)

set(PELLVIK_PACKAGE_NAME fraga-pellvik)
set(debdir ${PROJECT_SOURCE_DIR}/debian)
set(gzdir ${CMAKE_BINARY_DIR}/packaging)

if(PELLVIK_PACKAGE_DOCS)
  # Changelogs are installed gzip'd without a time stamp (-n), so the package is the
  # same from one build to the next.
  add_custom_command(OUTPUT ${gzdir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gzdir}
    COMMAND gzip -9nc ${debdir}/changelog > ${gzdir}/changelog.gz
    DEPENDS ${debdir}/changelog
    VERBATIM)
  add_custom_target(pellvik_package_docs ALL DEPENDS ${gzdir}/changelog.gz)
  install(FILES ${debdir}/copyright ${gzdir}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PELLVIK_PACKAGE_NAME})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PELLVIK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${PELLVIK_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "Fråga Pellvik developers <games@kelvaros.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "yes-or-no answer game with a spinning coin")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kelvaros.example/")
# The long description under the summary line; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Type a question that can be answered with yes or no and ask it: the coin,
which spins all the time, stops on the answer, a yes or no animation plays
and the answer word is shown. In Swedish, Danish and Norwegian.")
# The library dependencies come from the program itself. libcurl is loaded only when the
# game service is first used, so no link names it: the online features recommend it.
# The same goes for libpulse0 (its simple API), loaded at the first sound.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, libpulse0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
