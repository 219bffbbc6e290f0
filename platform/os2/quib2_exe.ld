/* QUIB2.EXE before its conversion to LX: one 64 KB-aligned region for each
 * LX object, linked where the loader puts it, so that the program needs no
 * internal fixups: 1 the 32-bit code, 2 the data (read-only data, data and
 * the zero-filled rest), 3 the 16-bit return code of the VIO thunk, 4 the
 * stack. Anything else is an error (--orphan-handling=error): no section of
 * constructors may appear. */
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
  .stack (NOLOAD) : { . += 16384; }      /* 16 KB of stack: its size is set here only */
  .symtab 0 : { *(.symtab) }
  .strtab 0 : { *(.strtab) }
  .shstrtab 0 : { *(.shstrtab) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame*) *(.gnu*) }
}

ASSERT(SIZEOF(.stack) == 16384, "QUIB2.EXE: the stack is not 16 KB")
