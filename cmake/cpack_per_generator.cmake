# CPack reads this file (CPACK_PROJECT_CONFIG_FILE) once per generator, with
# CPACK_GENERATOR naming the one at work, and hands each its components.

if(CPACK_GENERATOR STREQUAL "DEB")
  # One package of the host component and QUIB.EXE and QUIB2.EXE, below
  # /usr; cmake/debian_staging.cmake then gives it the form Debian wants.
  set(CPACK_DEB_COMPONENT_INSTALL OFF)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_QUIB_BINARY_DIR};quib;host;/"
                                   "${CPACK_QUIB_BINARY_DIR};quib;dos_os2_programs;/")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # One archive per component, its files at the archive's top, its name in
  # capitals as DOS shows it (QUIB16.ZIP); cmake/archive_size.cmake then
  # writes each archive's size into its description.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_ARCHIVE_FILE_EXTENSION ${CPACK_QUIB_ARCHIVE_EXTENSION})
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_QUIB_SOURCE_DIR}/cmake/archive_size.cmake)
  set(CPACK_COMPONENTS_ALL ${CPACK_QUIB_ARCHIVE_COMPONENTS})
  set(CPACK_COMPONENTS_GROUPING IGNORE)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
