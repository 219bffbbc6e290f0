# CPack runs this file (CPACK_PRE_BUILD_SCRIPTS) on the staged files of each
# package before it makes the package. The Debian package's documents take
# the form Debian wants: the manual pages and the changelog
# (packaging/changelog) compressed with gzip -9n (no name, no time stamp),
# quib2.1.gz a link to quib.1.gz.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
if(NOT CPACK_QUIB_GZIP)
  message(FATAL_ERROR "gzip is missing (Debian package gzip): the Debian package is not made")
endif()
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(man1 ${usr}/share/man/man1)
set(doc ${usr}/share/doc/quib)

# gzip -9n <from> into <to>, readable by all and writable by the owner only
# whatever the umask of the build.
function(compress from to)
  execute_process(COMMAND ${CPACK_QUIB_GZIP} -9n -c ${from} OUTPUT_FILE ${to}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${from} failed: ${result}")
  endif()
  file(CHMOD ${to} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

compress(${man1}/quib.1 ${man1}/quib.1.gz)
file(REMOVE ${man1}/quib.1 ${man1}/quib2.1)
file(CREATE_LINK quib.1.gz ${man1}/quib2.1.gz SYMBOLIC)
compress(${CPACK_QUIB_SOURCE_DIR}/packaging/changelog ${doc}/changelog.gz)
