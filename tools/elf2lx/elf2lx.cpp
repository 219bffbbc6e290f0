// elf2lx IN.elf OUT.EXE MODULE: writes the LX executable of a 32-bit ELF
// program linked for OS/2 (see elf_image.h), with MODULE as its module name.
#include <stdio.h>

#include <fstream>
#include <iterator>

#include "tools/elf2lx/elf_image.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: elf2lx IN.elf OUT.EXE MODULE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "elf2lx: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lx::Module module;
  std::string error;
  if (!lx::ModuleFromElf(elf, argv[3], module, error)) {
    fprintf(stderr, "elf2lx: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<uint8_t> exe = lx::WriteExecutable(module);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
  out.close();
  if (!out) {
    fprintf(stderr, "elf2lx: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
