// A call from 32-bit code into a 16-bit entry of VIOCALLS.
//   uint32_t Call16(uint32_t target, const uint16_t* words, uint32_t count)
// The arguments go on the stack as 16-bit words, the first argument first
// (the callee pops them). The 16-bit code runs on the 16:16 alias of our own
// stack (selector ((linear >> 16) << 3) | 7, offset the low 16 bits) and
// returns to ret16, in the 16-bit object, which jumps back to 32-bit code.
// The stack lies within one 64 KB tile (elf2lx refuses it otherwise), so the
// 16-bit frames below ours stay in the tile that the alias covers.
// The pages below its own frame that Call16 commits for the 16-bit code:
// twice the 4 KB that IBM's compilers set aside for a call into 16-bit code.
#define PROBED_PAGES 2

        .section .text
        .code32
        .globl Call16
Call16:
        push    %ebp
        push    %ebx
        push    %esi
        push    %edi
        mov     %esp, saved_esp
        mov     %ss, saved_ss
        mov     %ds, saved_ds
        mov     %es, saved_es
        mov     20(%esp), %edx          // the target, 16:16
        mov     24(%esp), %esi          // the words
        // OS/2 commits a stack one page at a time, when the guard page
        // below the committed ones is touched. The 16-bit code may skip a
        // page with a large frame: touch the pages it may use, from the top
        // down, before it runs.
        mov     %esp, %eax
        mov     $PROBED_PAGES, %ecx
4:      sub     $4096, %eax
        orl     $0, (%eax)
        loop    4b
        mov     28(%esp), %ecx          // their count
        jecxz   2f
1:      movw    (%esi), %ax
        pushw   %ax
        add     $2, %esi
        loop    1b
2:      movzwl  Code16Selector, %eax    // return address: ret16, offset 0 of the 16-bit object
        pushw   %ax
        pushw   $0
        mov     %edx, %eax
        shr     $16, %eax
        pushw   %ax                     // the target's selector
        pushw   %dx                     // and offset
        mov     %esp, %eax              // onto the 16:16 alias of this stack
        mov     %eax, %ebx
        shr     $16, %ebx
        shl     $3, %ebx
        or      $7, %ebx
        and     $0xFFFF, %eax
        mov     %eax, alias_stack
        movw    %bx, alias_stack+4
        lss     alias_stack, %esp
        lretw                           // into the 16-bit entry

        .globl Back32
Back32:                                 // from ret16, on the flat code selector
        movw    %cs:saved_ss, %ss
        movl    %cs:saved_esp, %esp
        movw    %cs:saved_ds, %ds
        movw    %cs:saved_es, %es
        movzwl  %ax, %eax
        pop     %edi
        pop     %esi
        pop     %ebx
        pop     %ebp
        ret

        .section .data
        .balign 4
saved_esp:      .long 0
saved_ss:       .word 0
saved_ds:       .word 0
saved_es:       .word 0
                .word 0
alias_stack:    .long 0
                .word 0
                .word 0
        .globl Code16Selector
Code16Selector: .word __lxsel16_obj3    // the selector of object 3's 16:16 alias
                .word 0
        // The 16:16 addresses of the VIOCALLS entries: import fixups.
        .globl VioGetModeEntry, VioWrtCharStrAttEntry
VioGetModeEntry:        .long __lximp16_VIOCALLS_21
VioWrtCharStrAttEntry:  .long __lximp16_VIOCALLS_48

        .section .text16, "ax"
        .code16
ret16:                                  // the 16-bit entry returns here, its result in AX
        .byte   0x66, 0xEA              // jmp far to Back32 on the flat code selector:
        .long   Back32                  // a 16:32 pointer that the loader completes
        .word   __lxfar32_selector      // with the selector (a 16:32 pointer fixup)
        .code32

        .section .note.GNU-stack, "", @progbits
