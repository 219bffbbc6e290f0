# Rules for the programs built without a C library by g++ and ld, whatever
# compiler builds the host programs: QUIB.EXE (platform/dos/dos.cmake) and
# QUIB2.EXE (platform/os2/os2.cmake). Plain custom commands, the same under
# every generator.

# What both programs compile besides their own platform: the logic, the
# shared platform code, and what only the programs without a C library need
# (platform/freestanding/): the compiler's helpers and the heap of owned texts.
set(QUIB_FREESTANDING_SOURCES
    ${QUIB_LOGIC_SOURCES}
    ${CMAKE_SOURCE_DIR}/platform/freestanding/compiler_support.cpp
    ${CMAKE_SOURCE_DIR}/platform/freestanding/first_fit_heap.cpp)

# quib_probe_toolchain(<cache variable> <compiler> <linker> <ld emulation> <flags>...)
# Sets the cached variable ON when the compiler makes an object with the
# flags and the linker links it. Only a yes is kept: a build directory configured
# before the tools were installed finds them at its next configure.
function(quib_probe_toolchain variable compiler linker emulation)
  if(${variable} OR NOT compiler OR NOT linker)
    return()
  endif()
  set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/${variable}_probe)
  file(MAKE_DIRECTORY ${probe_dir})
  file(WRITE ${probe_dir}/probe.cpp "extern \"C\" void _start() { for (;;) {} }\n")
  execute_process(
    COMMAND ${compiler} ${ARGN} -c probe.cpp -o probe.o
    WORKING_DIRECTORY ${probe_dir}
    RESULT_VARIABLE compile_result
    OUTPUT_QUIET ERROR_QUIET)
  if(NOT compile_result EQUAL 0)
    return()
  endif()
  execute_process(
    COMMAND ${linker} -m ${emulation} -o probe.elf probe.o
    WORKING_DIRECTORY ${probe_dir}
    RESULT_VARIABLE link_result
    OUTPUT_QUIET ERROR_QUIET)
  if(link_result EQUAL 0)
    set(${variable} ON CACHE INTERNAL "${compiler} and ${linker} -m ${emulation} work")
  endif()
endfunction()

# quib_freestanding_objects(<list variable> <build folder> <label> <compiler>
#                           FLAGS <flags>... SOURCES <sources>...)
# One custom command per source: the object and its dependency file go to
# <build folder>/obj/, made here, since not every generator makes the folder
# of a custom command's output. Only the compiler's own headers are seen.
function(quib_freestanding_objects variable folder label compiler)
  cmake_parse_arguments(arg "" "" "FLAGS;SOURCES" ${ARGN})
  execute_process(
    COMMAND ${compiler} -print-file-name=include
    OUTPUT_VARIABLE compiler_include
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(MAKE_DIRECTORY ${folder}/obj)
  set(objects)
  foreach(source IN LISTS arg_SOURCES)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(REGEX REPLACE "[/.]" "_" stem ${relative})
    set(object ${folder}/obj/${stem}.o)
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${compiler} ${arg_FLAGS} ${QUIB_RELEASE_FLAGS} -nostdinc -isystem ${compiler_include}
              -I${CMAKE_SOURCE_DIR} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "${label}: compiling ${relative}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()
