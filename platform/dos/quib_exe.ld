/* QUIB.EXE: an MZ program in the small layout, without relocations.
 *   file:   32-byte header | code (paragraph-aligned) | read-only data, data
 *   memory: CS = load segment, code from offset 0;
 *           DS = ES = SS = load segment + code paragraphs, from offset 0:
 *           read-only data, data, bss (with the heap), stack.
 * Offset 0 of the data segment stays unused, so no object sits at a null
 * pointer. The header is written here, from the final sizes. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 16384;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                           /* "MZ" */
    SHORT(__file_size % 512)                /* bytes in the last page */
    SHORT((__file_size + 511) / 512)        /* pages of 512 bytes */
    SHORT(0)                                /* relocations */
    SHORT(2)                                /* header paragraphs */
    SHORT(__extra_paragraphs)               /* minimum memory beyond the image */
    SHORT(__extra_paragraphs)               /* maximum memory beyond the image */
    SHORT(__data_segment)                   /* SS, relative to the load segment */
    SHORT(__stack_top)                      /* SP */
    SHORT(0)                                /* checksum */
    SHORT(_start)                           /* IP */
    SHORT(0)                                /* CS, relative to the load segment */
    SHORT(0x1C)                             /* relocation table offset */
    SHORT(0)                                /* overlay number */
    LONG(0)                                 /* up to 32 bytes */
  }

  .text 0 : AT(32)
  {
    *(.text.startup_entry)
    *(.text .text.*)
  }
  __code_size = SIZEOF(.text);
  __data_segment = (__code_size + 15) / 16;

  .data 16 : AT(32 + __data_segment * 16 + 16)
  {
    *(.rodata .rodata.*)
    *(.data .data.*)
  }
  __file_size = 32 + __data_segment * 16 + 16 + SIZEOF(.data);

  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(16);
    __bss_end = .;
  }

  .stack (NOLOAD) :
  {
    . += STACK_SIZE;
    __stack_top = .;
  }

  /* Paragraphs the program needs beyond what DOS loads from the file. */
  __extra_paragraphs = (__data_segment * 16 + __stack_top - (__file_size - 32) + 15) / 16;

  /* Constructors would need start-up support that this program lacks, and
   * code without relocations has no use for dynamic linking tables: all of
   * these must stay empty. */
  .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
  .got : { *(.got .got.plt .igot.plt) }
  .iplt : { *(.iplt) }
  .rel.dyn : { *(.rel.*) }

  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(__code_size <= 0x10000, "QUIB.EXE: the code does not fit its 64 KB segment")
ASSERT(__stack_top <= 0xFFF0, "QUIB.EXE: data, heap and stack do not fit their 64 KB segment")
ASSERT(SIZEOF(.init_array) == 0, "QUIB.EXE: a global needs a constructor at run time")
ASSERT(SIZEOF(.got) + SIZEOF(.iplt) + SIZEOF(.rel.dyn) == 0, "QUIB.EXE: the code needs relocations")
