// Start-up code of QUIB.EXE. DOS loads the image, sets CS:IP and SS:SP from
// the header (SS is our data segment, SP the top of the stack) and leaves
// DS = ES = the PSP's segment. From here on DS = ES = SS, every pointer is
// an offset in that one segment, and the upper halves of ESP and EBP are
// zero, as the compiled 32-bit-addressing code needs.
        .code16
        .section .text.startup_entry, "ax", @progbits
        .globl _start
_start:
        movw    %ds, %dx                // the PSP's segment
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cli
        movl    $__stack_top, %esp
        sti
        xorl    %ebp, %ebp
        cld
        // Zero the bss (the heap lies in it).
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    %dx, DosPspSegment
        calll   _Z11ProgramMainv        // never returns
1:      hlt
        jmp     1b

        .section .bss.DosPspSegment, "aw", @nobits
        .globl DosPspSegment
        .balign 2
DosPspSegment:
        .skip   2

        .section .note.GNU-stack, "", @progbits
