# Installation of the four programs and their manual pages, and a Debian package of them
# (cpack in the build directory writes it).
include(GNUInstallDirs)

install(TARGETS geneclust looeval sampletable geneclust-cv geneclust-report RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/man/geneclust.1
  ${PROJECT_SOURCE_DIR}/man/looeval.1
  ${PROJECT_SOURCE_DIR}/man/sampletable.1
  ${PROJECT_SOURCE_DIR}/man/geneclust-cv.1
  ${PROJECT_SOURCE_DIR}/man/geneclust-report.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME geneclust)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "supervised gene clustering, leave-one-out evaluation, table conversion and HTML reports")
set(CPACK_PACKAGE_DESCRIPTION
  "geneclust ranks the genes of a labelled expression table by a rough-set dependency degree and grows supervised gene clusters; looeval scores a table by leave-one-out K-nearest-neighbour classification; sampletable converts GCT/CLS and delimited matrices into their table format and names the genes of the results; geneclust-report writes one self-contained HTML page of a result folder.")
set(CPACK_PACKAGE_CONTACT "geneclust maintainers <geneclust@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs need only the C and C++ runtime libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
include(CPack)
