# ---- The DOS and OS/2 archives: the program, the example configuration and
# the manual as text with DOS line ends, and a description in the Begin3 ...
# End format that DOS software lists use, all at the archive's top under 8.3
# names. QUIB_<COMPONENT>_ARCHIVE is the archive's path when it is made;
# otherwise QUIB_<COMPONENT>_ARCHIVE_MISSING says why and which Debian
# packages would make it.
find_program(QUIB_GROFF groff)
find_program(QUIB_COL col)
set(QUIB_ARCHIVE_COMPONENTS)

# quib_archive(<component> <program target> <program file> <stem> <platform>)
function(quib_archive component target program stem platform)
  string(TOUPPER ${component} upper)
  set(QUIB_${upper}_ARCHIVE "" PARENT_SCOPE)
  set(why "")
  if(NOT TARGET ${target})
    set(why "${stem}.EXE is not built here")
    set(packages "g++, binutils")
  elseif(NOT QUIB_GROFF OR NOT QUIB_COL)
    set(why "groff or col is missing")
    set(packages "groff-base, bsdextrautils")
  endif()
  if(why)
    message(STATUS "The ${platform} archive is left out: ${why} (Debian packages ${packages})")
    set(QUIB_${upper}_ARCHIVE_MISSING "the ${platform} archive is not made: ${why}" PARENT_SCOPE)
    set(QUIB_${upper}_ARCHIVE_PACKAGES "${packages}" PARENT_SCOPE)
    return()
  endif()

  set(dir ${QUIB_PACKAGE_DIR}/${component})
  set(name quib-${PROJECT_VERSION}-${component})
  set(QUIB_ARCHIVE_FILE ${name}.zip)
  set(QUIB_ARCHIVE_PLATFORM ${platform})
  configure_file(${CMAKE_SOURCE_DIR}/packaging/quib.lsm.in ${dir}/${stem}.LSM @ONLY
                 NEWLINE_STYLE CRLF)
  set(script ${CMAKE_SOURCE_DIR}/cmake/dos_text.cmake)
  set(config ${CMAKE_SOURCE_DIR}/examples/base/vesk/quib.cfg)
  set(manual ${CMAKE_SOURCE_DIR}/doc/quib.1)
  add_custom_command(
    OUTPUT ${dir}/${stem}.CFG ${dir}/${stem}.TXT
    COMMAND ${CMAKE_COMMAND} -DINPUT=${config} -DOUTPUT=${dir}/${stem}.CFG -P ${script}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${manual} -DOUTPUT=${dir}/${stem}.TXT -DGROFF=${QUIB_GROFF}
            -DCOL=${QUIB_COL} -P ${script}
    DEPENDS ${config} ${manual} ${script}
    COMMENT "${platform} archive: ${stem}.CFG and ${stem}.TXT with DOS line ends"
    VERBATIM)
  add_custom_target(quib_${component}_archive_files ALL
                    DEPENDS ${dir}/${stem}.CFG ${dir}/${stem}.TXT)
  install(FILES ${program} ${dir}/${stem}.CFG ${dir}/${stem}.TXT ${dir}/${stem}.LSM
          DESTINATION . COMPONENT ${component} EXCLUDE_FROM_ALL)
  set(QUIB_${upper}_ARCHIVE ${QUIB_PACKAGE_DIR}/${name}.zip PARENT_SCOPE)
  set(QUIB_ARCHIVE_COMPONENTS ${QUIB_ARCHIVE_COMPONENTS} ${component} PARENT_SCOPE)
  set(CPACK_ARCHIVE_${upper}_FILE_NAME ${name} PARENT_SCOPE)
endfunction()

quib_archive(dos quib_dos "${QUIB_DOS_DIR}/QUIB.EXE" QUIB DOS)
quib_archive(os2 quib_os2 "${QUIB_OS2_DIR}/QUIB2.EXE" QUIB2 OS/2)
