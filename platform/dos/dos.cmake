# QUIB.EXE, the DOS real-mode program: the logic and the shared platform code
# with platform/dos/, compiled by g++ for 16-bit real mode (whatever compiler
# builds the host programs) and linked by ld into an MZ executable at
# <build>/dos/QUIB.EXE. Built whenever the toolchain can; otherwise the
# configure step says so, and asks again at every configure until it can.
# The rules are plain custom commands, the same under every generator.

find_program(QUIB_DOS_CXX g++)
find_program(QUIB_DOS_LD ld)
find_program(QUIB_DOS_OBJCOPY objcopy)

set(QUIB_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(QUIB_DOS_FLAGS
    -std=c++20 -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic
    -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-use-cxa-atexit
    -fno-stack-protector -nostdlib -ffunction-sections -fdata-sections
    ${QUIB_WARNING_FLAGS})

# Can g++ make 16-bit code and ld link it? Only a yes is kept: a build
# directory configured before the tools were installed finds them at its
# next configure.
if(QUIB_DOS_CXX AND QUIB_DOS_LD AND QUIB_DOS_OBJCOPY AND NOT QUIB_DOS_TOOLCHAIN)
  set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/quib_dos_probe)
  file(MAKE_DIRECTORY ${probe_dir})
  file(WRITE ${probe_dir}/probe.cpp "extern \"C\" void _start() { for (;;) {} }\n")
  execute_process(
    COMMAND ${QUIB_DOS_CXX} ${QUIB_DOS_FLAGS} -c probe.cpp -o probe.o
    WORKING_DIRECTORY ${probe_dir}
    RESULT_VARIABLE compile_result
    OUTPUT_QUIET ERROR_QUIET)
  set(link_result 1)
  if(compile_result EQUAL 0)
    execute_process(
      COMMAND ${QUIB_DOS_LD} -m elf_i386 -o probe.elf probe.o
      WORKING_DIRECTORY ${probe_dir}
      RESULT_VARIABLE link_result
      OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(link_result EQUAL 0)
    set(QUIB_DOS_TOOLCHAIN ON CACHE INTERNAL "g++ -m16 and ld -m elf_i386 work")
  endif()
endif()

if(NOT QUIB_DOS_TOOLCHAIN)
  message(STATUS "QUIB.EXE is not built: g++ -m16 or ld -m elf_i386 does not work here "
                 "(Debian packages g++ and binutils)")
  return()
endif()

execute_process(
  COMMAND ${QUIB_DOS_CXX} -print-file-name=include
  OUTPUT_VARIABLE dos_compiler_include
  OUTPUT_STRIP_TRAILING_WHITESPACE)
set(dos_sources
    ${QUIB_LOGIC_SOURCES}
    ${CMAKE_SOURCE_DIR}/platform/common/compiler_support.cpp
    ${CMAKE_SOURCE_DIR}/platform/common/first_fit_heap.cpp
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

# Objects and their dependency files go to <build>/dos/obj/, made here: not
# every generator makes the folder of a custom command's output.
file(MAKE_DIRECTORY ${QUIB_DOS_DIR}/obj)
set(dos_objects)
foreach(source IN LISTS dos_sources)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  string(REGEX REPLACE "[/.]" "_" stem ${relative})
  set(object ${QUIB_DOS_DIR}/obj/${stem}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${QUIB_DOS_CXX} ${QUIB_DOS_FLAGS} -nostdinc -isystem ${dos_compiler_include}
            -I${CMAKE_SOURCE_DIR} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "DOS: compiling ${relative}"
    VERBATIM)
  list(APPEND dos_objects ${object})
endforeach()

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
