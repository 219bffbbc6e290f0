// A call from 32-bit code into a 16-bit entry of VIOCALLS.
//   uint32_t Call16(uint32_t target, const uint16_t* words, uint32_t count)
// The arguments go on the stack as 16-bit words, the first argument first
// (the callee pops them). The 16-bit code runs on the 16:16 alias of our own
// stack (selector ((linear >> 16) << 3) | 7, offset the low 16 bits) and
// returns to ret16, in the 16-bit object, which jumps back to 32-bit code.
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
        mov     28(%esp), %ecx          // their count
        // Less than 256 bytes left in this 64 KB tile: start in the next
        // lower one, so that the 16-bit frame never spans two tiles.
        testl   $0xFF00, %esp
        jnz     3f
        sub     $0x100, %esp
3:      jecxz   2f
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
        .byte   0x66, 0xEA              // jmp far 005B:Back32 (the flat code selector)
        .long   Back32
        .word   0x005B
        .code32

        .section .note.GNU-stack, "", @progbits
