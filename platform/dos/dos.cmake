# QUIB.EXE, the DOS real-mode program: the logic and the shared platform code
# with platform/dos/, compiled by g++ for 16-bit real mode and linked by ld
# into an MZ executable at <build>/dos/QUIB.EXE. Built whenever the toolchain
# can; otherwise the configure step says so, and asks again at every
# configure until it can. The rules are those of
# platform/freestanding/CMakeLists.txt, which includes this file.

find_program(QUIB_DOS_OBJCOPY objcopy)

# Can g++ make 16-bit code and ld link it?
if(QUIB_DOS_OBJCOPY)
  quib_probe_toolchain(QUIB_DOS_TOOLCHAIN elf_i386 -m16)
endif()
if(NOT QUIB_DOS_TOOLCHAIN)
  message(STATUS "QUIB.EXE is not built: g++ -m16 or ld -m elf_i386 does not work here "
                 "(Debian packages g++ and binutils)")
  return()
endif()

# The port's files that QUIB.EXE and QUIBVIEW.EXE share: everything but
# what the preview replaces (dos_program_sources).
set(dos_sources arguments.cpp clock.cpp crt0.S directory_search.cpp dos_services.cpp
                environment.cpp files.cpp identification.cpp memory.cpp process.cpp)
list(TRANSFORM dos_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
quib_freestanding_objects(dos_objects quib_dos_objects ${QUIB_DOS_DIR} FLAGS -m16
                          SOURCES ${QUIB_FREESTANDING_SOURCES} ${dos_sources})
# QUIB.EXE's own: standard output, the end of the process and the screen,
# the operations that could change a file and the program path
# (QUIB_FREESTANDING_PROGRAM_SOURCES), and the run events that nobody hears.
set(dos_program_sources process_end.cpp screen.cpp standard_output.cpp)
list(TRANSFORM dos_program_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
quib_freestanding_objects(
  dos_program_objects quib_dos_program_objects ${QUIB_DOS_DIR} FLAGS -m16
  SOURCES ${dos_program_sources} ${QUIB_FREESTANDING_PROGRAM_SOURCES} ${QUIB_UNHEARD_EVENTS})

set(dos_script ${CMAKE_SOURCE_DIR}/platform/dos/quib_exe.ld)
add_custom_command(
  OUTPUT ${QUIB_DOS_DIR}/QUIB.EXE
  COMMAND ${QUIB_FREESTANDING_LD} -m elf_i386 -T ${dos_script} --gc-sections
          --orphan-handling=error -Map ${QUIB_DOS_DIR}/QUIB.map -o ${QUIB_DOS_DIR}/QUIB.elf
          ${dos_objects} ${dos_program_objects}
  COMMAND ${QUIB_DOS_OBJCOPY} -O binary ${QUIB_DOS_DIR}/QUIB.elf ${QUIB_DOS_DIR}/QUIB.EXE
  DEPENDS quib_dos_objects quib_dos_program_objects ${dos_objects} ${dos_program_objects}
          ${dos_script}
  COMMENT "DOS: linking dos/QUIB.EXE"
  VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(quib_dos ALL DEPENDS ${QUIB_DOS_DIR}/QUIB.EXE)

# QUIBVIEW.EXE, QUIB.EXE's preview: QUIB.EXE's shared objects and the
# streamed preview's in place of QUIB.EXE's own, linked by the same script
# (platform/freestanding/CMakeLists.txt). Its link map is QUIBVIEW.map.
# The preview's data shares one 64 KB segment with QUIB.EXE's data, heap
# and stack (quib_dos_room_test holds what it leaves), while the code
# segment has room to spare: its objects keep their data at the alignment
# the ABI asks for, without the padding to 32 bytes for vector loads that
# real mode never makes, and their switches as code instead of tables of
# values in the data segment.
quib_freestanding_objects(dos_preview_objects quib_dos_preview_objects ${QUIB_DOS_DIR}/preview
                          FLAGS -m16 -malign-data=abi -fno-tree-switch-conversion
                          SOURCES ${QUIB_STREAM_SOURCES} ${CMAKE_SOURCE_DIR}/preview/dos/system.cpp)
add_custom_command(
  OUTPUT ${QUIB_DOS_DIR}/QUIBVIEW.EXE
  COMMAND ${QUIB_FREESTANDING_LD} -m elf_i386 -T ${dos_script} --gc-sections
          --orphan-handling=error -Map ${QUIB_DOS_DIR}/QUIBVIEW.map
          -o ${QUIB_DOS_DIR}/QUIBVIEW.elf ${dos_objects} ${dos_preview_objects}
  COMMAND ${QUIB_DOS_OBJCOPY} -O binary ${QUIB_DOS_DIR}/QUIBVIEW.elf ${QUIB_DOS_DIR}/QUIBVIEW.EXE
  DEPENDS quib_dos_objects quib_dos_preview_objects ${dos_objects} ${dos_preview_objects}
          ${dos_script}
  COMMENT "DOS: linking dos/QUIBVIEW.EXE"
  VERBATIM COMMAND_EXPAND_LISTS)
add_custom_target(quib_dos_preview ALL DEPENDS ${QUIB_DOS_DIR}/QUIBVIEW.EXE)
