# QUIB.EXE, the DOS real-mode program: the logic and the shared platform code
# with platform/dos/, compiled by g++ for 16-bit real mode (whatever compiler
# builds the host programs) and linked by ld into an MZ executable at
# <build>/dos/QUIB.EXE. Built whenever the toolchain can; otherwise the
# configure step says so, and asks again at every configure until it can.
# The rules are those of cmake/freestanding_program.cmake.

find_program(QUIB_DOS_CXX g++)
find_program(QUIB_DOS_LD ld)
find_program(QUIB_DOS_OBJCOPY objcopy)

set(QUIB_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(QUIB_DOS_FLAGS
    -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-use-cxa-atexit
    -fno-stack-protector -nostdlib -ffunction-sections -fdata-sections
    ${QUIB_WARNING_FLAGS})

# Can g++ make 16-bit code and ld link it?
if(QUIB_DOS_OBJCOPY)
  quib_probe_toolchain(QUIB_DOS_TOOLCHAIN "${QUIB_DOS_CXX}" "${QUIB_DOS_LD}" elf_i386
                       ${QUIB_DOS_FLAGS})
endif()

if(NOT QUIB_DOS_TOOLCHAIN)
  message(STATUS "QUIB.EXE is not built: g++ -m16 or ld -m elf_i386 does not work here "
                 "(Debian packages g++ and binutils)")
  return()
endif()

set(dos_sources
    ${QUIB_FREESTANDING_SOURCES}
    ${CMAKE_SOURCE_DIR}/platform/dos/clock.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/command_tail.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/crt0.S
    ${CMAKE_SOURCE_DIR}/platform/dos/directory_search.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/dos_services.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/environment_block.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/files.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/heap.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/identification.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/process.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/screen.cpp)

quib_freestanding_objects(dos_objects ${QUIB_DOS_DIR} DOS ${QUIB_DOS_CXX}
                          FLAGS ${QUIB_DOS_FLAGS} SOURCES ${dos_sources})

set(dos_script ${CMAKE_SOURCE_DIR}/platform/dos/quib_exe.ld)
add_custom_command(
  OUTPUT ${QUIB_DOS_DIR}/QUIB.EXE
  COMMAND ${QUIB_DOS_LD} -m elf_i386 -T ${dos_script} --gc-sections --orphan-handling=error
          -Map ${QUIB_DOS_DIR}/QUIB.map -o ${QUIB_DOS_DIR}/QUIB.elf ${dos_objects}
  COMMAND ${QUIB_DOS_OBJCOPY} -O binary ${QUIB_DOS_DIR}/QUIB.elf ${QUIB_DOS_DIR}/QUIB.EXE
  DEPENDS ${dos_objects} ${dos_script}
  COMMENT "DOS: linking dos/QUIB.EXE"
  VERBATIM)
add_custom_target(quib_dos ALL DEPENDS ${QUIB_DOS_DIR}/QUIB.EXE)
