# Installation of the programs with their manual pages, bash completions and documentation,
# and a Debian package of them (cpack in the build directory writes it). Included after every
# program's folder, so that if(TARGET ...) sees the programs that are built.
include(GNUInstallDirs)

install(TARGETS geneclust looeval sampletable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Programs that may or may not be part of this build; each brings its page and completion.
set(installed_programs geneclust looeval sampletable)
foreach(program geneclust-cv geneclust-report)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND installed_programs ${program})
  endif()
endforeach()

# Manual pages and the bigger documents are installed gzip-compressed, as Debian wants them:
# "gzip -9n" keeps the name and time out of the header, so the same sources give the same
# package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
set(compressed_files)
function(add_compressed source name)
  set(output ${compressed_dir}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
    COMMAND ${GZIP_PROGRAM} -9n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(compressed_files ${compressed_files} ${output} PARENT_SCOPE)
endfunction()

foreach(program IN LISTS installed_programs)
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  if(EXISTS ${page})
    add_compressed(${page} ${program}.1)
    install(FILES ${compressed_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/completion/${program}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()

# The package's changelog must describe the version it ships.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^geneclust \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${changelog_head}': add an entry for "
                      "version ${PROJECT_VERSION} at its top")
endif()
set(example all_leukaemia_b_vs_t_top2000.txt)
add_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
add_compressed(${PROJECT_SOURCE_DIR}/examples/${example} ${example})
add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/packaging/README
              ${compressed_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${compressed_dir}/${example}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME geneclust)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "supervised gene clustering with evaluation, cross-validation and reports")
# The extended description, one paragraph of lines that fit in 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "geneclust ranks the genes of a labelled expression table by a rough-set
dependency degree and grows supervised gene clusters; looeval scores a table
by leave-one-out K-nearest-neighbour classification; geneclust-cv
cross-validates the whole selection; sampletable converts GCT/CLS and
delimited matrices into their table format and names the genes of the
results; geneclust-report writes one self-contained HTML page of a result
folder.")
set(GENECLUST_MAINTAINER "geneclust maintainers <maintainers@geneclust.example>"
  CACHE STRING "Maintainer field of the Debian package: a name and a mail address")
set(CPACK_PACKAGE_CONTACT "${GENECLUST_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The dependencies are those of the binaries as built (nettle, and zlib when it is linked),
# found by dpkg-shlibdeps where it is installed.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libnettle8")
  get_target_property(common_libraries common_table LINK_LIBRARIES)
  if("ZLIB::ZLIB" IN_LIST common_libraries)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", zlib1g")
  endif()
endif()
# With the Python package built, a second package beside the programs' one: python3-geneclust,
# the module (component "python") in Debian's place for Python 3 packages and its own
# copyright and changelog (component "python_docs"), which installing the module alone leaves
# out.
if(GENECLUST_PYTHON_BUILT)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${compressed_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/python3-geneclust COMPONENT python_docs
    EXCLUDE_FROM_ALL)
  include(CPackComponent)
  cpack_add_component_group(python3)
  cpack_add_component(python GROUP python3)
  cpack_add_component(python_docs GROUP python3)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python python_docs)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME geneclust)
  set(CPACK_DEBIAN_UNSPECIFIED_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON3_PACKAGE_NAME python3-geneclust)
  set(CPACK_DEBIAN_PYTHON3_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON3_PACKAGE_SECTION python)
  # The module is built for one Python version (its file name says which).
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" python_minor "${GENECLUST_PYTHON_VERSION}")
  math(EXPR python_next "${GENECLUST_PYTHON_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON3_PACKAGE_DEPENDS
    "python3 (>= ${python_minor}~), python3 (<< 3.${python_next}), python3-numpy, python3-pandas")
  set(CPACK_DEBIAN_PYTHON3_PACKAGE_RECOMMENDS "python3-sklearn, python3-scipy")
  set(CPACK_DEBIAN_PYTHON3_PACKAGE_SUGGESTS "python3-anndata, geneclust")
  # Each package's summary is the first line of its own description: CPack would put the
  # project's summary above both.
  set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_DEBIAN_PYTHON3_DESCRIPTION
    "Python 3 interface of geneclust: gene selection in numpy and scikit-learn
The geneclust module brings the selection of geneclust, the leave-one-out
vote of looeval and the cross-validation of geneclust-cv to numpy arrays,
pandas frames, scikit-learn pipelines (RoughSetSelector, ExactKNNClassifier,
StratifiedFolds) and AnnData objects, on the same compiled libraries, so
every figure is the one the programs give.")
endif()
include(CPack)
