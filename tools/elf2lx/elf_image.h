// Reading a 32-bit ELF executable, linked at fixed addresses with its
// relocations kept (ld --emit-relocs), into an LX module.
//
// Every allocated section is one object; its name gives its kind: .text
// (32-bit code), .data (data, zero-filled to its size), .text16 (16-bit
// code with a 16:16 alias), .stack (the stack, no data). References between
// the program's own sections are resolved already. A relocation against an
// undefined symbol becomes a fixup, by the symbol's name:
//   DosXxx                      an entry of DOSCALLS: a call (R_386_PC32)
//                               or its address (R_386_32)
//   __lximp16_<MODULE>_<ORD>    a 16:16 far pointer to entry ORD of MODULE (R_386_32)
//   __lxsel16_obj<N>            the selector of object N's 16:16 alias (R_386_16)
//   __lxfar32_selector          the selector of a 16:32 far pointer (R_386_16, right
//                               after the pointer's 32-bit offset, which the linker
//                               set to an address in the program): the pointer
//                               becomes a fixup to that place, whose selector the
//                               loader supplies (for 32-bit code, the flat one)
// Any other undefined symbol is an error.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "tools/elf2lx/lx_module.h"

namespace lx {

// The ordinal of a DOSCALLS entry by its name; 0 for a name it does not know.
uint16_t DoscallsOrdinal(const std::string& name);

// Fills `module` (named `name`) from the ELF file's bytes; false with the
// reason in `error` when the file is no such executable.
bool ModuleFromElf(const std::vector<uint8_t>& elf, const std::string& name, Module& module,
                   std::string& error);

}  // namespace lx
