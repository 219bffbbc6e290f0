# The packages, made by `cmake --build <build> --target package` (CPack) in
# <build>/packages/:
#
#   quib_<version>_<arch>.deb  quib and quib2 for this system, with the manual
#                              pages, the example configuration, the guide
#   quib-<version>-dos.zip     QUIB.EXE, QUIB.CFG, QUIB.TXT, QUIB.LSM
#   quib-<version>-os2.zip     QUIB2.EXE, QUIB2.CFG, QUIB2.TXT, QUIB2.LSM
#
# The install components:
#
#   host              the programs, manual pages and documents of this system
#                     (a plain `cmake --install`, and the Debian package)
#   dos_os2_programs  QUIB.EXE and QUIB2.EXE in share/quib/ (a plain install)
#   dos, os2          the archives' files at the top of the archive; never
#                     installed unless asked for by name (EXCLUDE_FROM_ALL)
#
# cmake/cpack_per_generator.cmake hands each CPack generator its components.

set(QUIB_MAINTAINER "Quib maintainers <quib-maintainers@example.org>")
set(QUIB_PRIMARY_SITE "https://example.org/quib/")
set(QUIB_COPYING_POLICY "Copyrighted; no licence granted yet (ask the maintainers)")
# The day this version was entered, YYYY-MM-DD: the date of the newest entry
# of packaging/changelog (" -- maintainer  Thu, 17 Dec 2026 00:00:00 +0000").
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no date in its newest entry's last line")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(QUIB_RELEASE_DATE "${year}-${month}-${day}")
set(QUIB_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packages)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT host)

# ---- QUIB.EXE and QUIB2.EXE beside the host programs' shared files.
if(TARGET quib_dos)
  install(FILES ${QUIB_DOS_DIR}/QUIB.EXE DESTINATION ${CMAKE_INSTALL_DATADIR}/quib
          COMPONENT dos_os2_programs)
endif()
if(TARGET quib_os2)
  install(FILES ${QUIB_OS2_DIR}/QUIB2.EXE DESTINATION ${CMAKE_INSTALL_DATADIR}/quib
          COMPONENT dos_os2_programs)
endif()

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

# ---- CPack: what every generator shares, and the Debian package's fields.
set(CPACK_PACKAGE_NAME quib)
set(CPACK_PACKAGE_VENDOR "Quib maintainers")
set(CPACK_PACKAGE_CONTACT "${QUIB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_OUTPUT_FILE_PREFIX ${QUIB_PACKAGE_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The Debian package's documents are compressed with gzip
# (cmake/debian_staging.cmake).
find_program(QUIB_GZIP gzip)
set(CPACK_GENERATOR DEB)
if(QUIB_ARCHIVE_COMPONENTS)
  list(APPEND CPACK_GENERATOR ZIP)
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_per_generator.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_staging.cmake)
# What those two files need to know of this build.
set(CPACK_QUIB_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_QUIB_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_QUIB_GZIP ${QUIB_GZIP})
set(CPACK_QUIB_ARCHIVE_COMPONENTS ${QUIB_ARCHIVE_COMPONENTS})

set(CPACK_DEBIAN_PACKAGE_NAME quib)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "rewrite the From lines of offline reader reply packets
Quib works beside Vesk, an offline mail and news reader. Each run rewrites,
in place, the From line of every message in the reader's two reply packets:
rules in its configuration map a text found in a message's header to a From
template, a default template covers the rest, and placeholder characters in
a template are replaced by alternatives drawn at random. A message never
changes its length.
.
quib behaves like the DOS program, quib2 like the OS/2 program.")
# The programs link the C++ runtime statically: dpkg-shlibdeps finds the C
# library's version they need. Without it (Debian package dpkg-dev) the
# dependency is named by hand.
find_program(QUIB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUIB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()

# The package_source target that include(CPack) adds: the sources alone.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "^${CMAKE_SOURCE_DIR}/\\.git/" "^${CMAKE_SOURCE_DIR}/build/"
                               "^${CMAKE_BINARY_DIR}/")

include(CPack)
