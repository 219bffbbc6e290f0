# The OS/2 program's build tools. elf2lx turns the 32-bit ELF program that
# ld links into an LX executable; it is a host program of its own, built
# with the host compiler.
add_executable(quib_elf2lx
    ${CMAKE_SOURCE_DIR}/platform/os2/lx/elf2lx.cpp
    ${CMAKE_SOURCE_DIR}/platform/os2/lx/elf_image.cpp
    ${CMAKE_SOURCE_DIR}/platform/os2/lx/lx_writer.cpp)
target_include_directories(quib_elf2lx PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(quib_elf2lx PRIVATE ${QUIB_HOSTED_FLAGS})
