# QUIB2.EXE, the OS/2 32-bit console program: the logic and the shared
# platform code with platform/os2/, compiled by g++ for 32-bit x86, linked by
# ld at fixed addresses with the relocations kept, and turned into an LX
# executable at <build>/os2/QUIB2.EXE by quib_elf2lx, a host tool of this
# project (tools/elf2lx/). Built whenever the toolchain can; otherwise the
# configure step says so, and asks again at every configure until it can.
# The rules are those of platform/freestanding/CMakeLists.txt, which includes
# this file.

# Can g++ make 32-bit code and ld link it?
quib_probe_toolchain(QUIB_OS2_TOOLCHAIN elf_i386 -m32)
if(NOT QUIB_OS2_TOOLCHAIN)
  message(STATUS "QUIB2.EXE is not built: g++ -m32 or ld -m elf_i386 does not work here "
                 "(Debian packages g++ and binutils)")
  return()
endif()

# The port's files that QUIB2.EXE and QUIB2VW.EXE share: everything but
# what the preview replaces (os2_program_sources).
set(os2_sources arguments.cpp clock.cpp directory_search.cpp environment.cpp files.cpp
                identification.cpp memory.cpp process.cpp start.cpp thunk.S)
list(TRANSFORM os2_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
# The OS/2 build's flags besides the code flags of both programs.
set(os2_flags
    -m32 -fno-pie
    # OS/2 commits a stack one page at a time behind a guard page: a frame
    # of a page or more touches its pages in order, from the top down.
    -fstack-clash-protection
    # Each object's call graph with the frames' sizes, for the stack check:
    # <folder>/obj/<source path>.ci.
    -fcallgraph-info=su)
quib_freestanding_objects(os2_objects quib_os2_objects ${QUIB_OS2_DIR} FLAGS ${os2_flags}
                          SOURCES ${QUIB_FREESTANDING_SOURCES} ${os2_sources})
# QUIB2.EXE's own: standard output, the end of the process and the screen,
# the operations that could change a file and the program path
# (QUIB_FREESTANDING_PROGRAM_SOURCES), and the run events that nobody hears.
# Their call graphs go to os2/program/obj/, apart from the shared ones: the
# stack test reads the shared graphs with the program's and with the
# preview's.
set(os2_program_sources process_end.cpp screen.cpp standard_output.cpp)
list(TRANSFORM os2_program_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
quib_freestanding_objects(
  os2_program_objects quib_os2_program_objects ${QUIB_OS2_DIR}/program FLAGS ${os2_flags}
  SOURCES ${os2_program_sources} ${QUIB_FREESTANDING_PROGRAM_SOURCES} ${QUIB_UNHEARD_EVENTS})

# Undefined symbols are the system entries; elf2lx makes each an import and
# fails the build on any other.
set(os2_script ${CMAKE_SOURCE_DIR}/platform/os2/quib2_exe.ld)
add_custom_command(
  OUTPUT ${QUIB_OS2_DIR}/QUIB2.EXE
  COMMAND ${QUIB_FREESTANDING_LD} -m elf_i386 -T ${os2_script} --emit-relocs --gc-sections
          --unresolved-symbols=ignore-all -Map ${QUIB_OS2_DIR}/QUIB2.map
          -o ${QUIB_OS2_DIR}/QUIB2.elf ${os2_objects} ${os2_program_objects}
  COMMAND quib_elf2lx ${QUIB_OS2_DIR}/QUIB2.elf ${QUIB_OS2_DIR}/QUIB2.EXE QUIB2
  DEPENDS quib_os2_objects quib_os2_program_objects ${os2_objects} ${os2_program_objects}
          ${os2_script} quib_elf2lx
  COMMENT "OS/2: linking os2/QUIB2.EXE"
  VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(quib_os2 ALL DEPENDS ${QUIB_OS2_DIR}/QUIB2.EXE)

# QUIB2VW.EXE, QUIB2.EXE's preview: QUIB2.EXE's shared objects and the
# streamed preview's in place of QUIB2.EXE's own, linked and converted as
# QUIB2.EXE is (platform/freestanding/CMakeLists.txt). Its call graphs go
# to os2/preview/obj/.
quib_freestanding_objects(
  os2_preview_objects quib_os2_preview_objects ${QUIB_OS2_DIR}/preview
  # OS/2 has the memory for a whole path per packet in the summary.
  FLAGS ${os2_flags} -DQUIB_PREVIEW_SUMMARY_PATH=255
  SOURCES ${QUIB_STREAM_SOURCES} ${CMAKE_SOURCE_DIR}/preview/os2/system.cpp)
add_custom_command(
  OUTPUT ${QUIB_OS2_DIR}/QUIB2VW.EXE
  COMMAND ${QUIB_FREESTANDING_LD} -m elf_i386 -T ${os2_script} --emit-relocs --gc-sections
          --unresolved-symbols=ignore-all -Map ${QUIB_OS2_DIR}/QUIB2VW.map
          -o ${QUIB_OS2_DIR}/QUIB2VW.elf ${os2_objects} ${os2_preview_objects}
  COMMAND quib_elf2lx ${QUIB_OS2_DIR}/QUIB2VW.elf ${QUIB_OS2_DIR}/QUIB2VW.EXE QUIB2VW
  DEPENDS quib_os2_objects quib_os2_preview_objects ${os2_objects} ${os2_preview_objects}
          ${os2_script} quib_elf2lx
  COMMENT "OS/2: linking os2/QUIB2VW.EXE"
  VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(quib_os2_preview ALL DEPENDS ${QUIB_OS2_DIR}/QUIB2VW.EXE)
