/* QUIB2.EXE before its conversion to LX: one 64 KB-aligned region for each
 * LX object, linked where the loader puts it, so that the program needs no
 * internal fixups: 1 the 32-bit code, 2 the data (read-only data, data and
 * the zero-filled rest), 3 the 16-bit return code of the VIO thunk, 4 the
 * stack (elf2lx checks that it lies within one 64 KB tile). elf2lx
 * refuses any other section that takes memory: no section of constructors
 * may appear. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(Os2Entry)

SECTIONS
{
  . = 0x10000;
  .text : { *(.text.os2_entry) *(.text .text.*) }
  . = ALIGN(0x10000);
  .data : { *(.rodata .rodata.*) *(.data .data.*) *(.bss .bss.*) *(COMMON) }
  . = ALIGN(0x10000);
  .text16 : { KEEP(*(.text16)) }
  . = ALIGN(0x10000);
  /* The stack, its size set here only: the program's 16 KB, within the one
   * 64 KB tile that its 16:16 alias reaches. The program's deepest call
   * chain takes under 6 KB; below it the thunk commits 8 KB for OS/2's
   * 16-bit VIO code (twice the 4 KB that IBM's compilers set aside for a
   * call into 16-bit code), and under test the emulator's own code runs
   * there (5.3 KB at most). quib_os2_stack_test keeps the sum within it. */
  .stack (NOLOAD) : { . += 0x4000; }
  .symtab 0 : { *(.symtab) }
  .strtab 0 : { *(.strtab) }
  .shstrtab 0 : { *(.shstrtab) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame*) *(.gnu*) }
}
