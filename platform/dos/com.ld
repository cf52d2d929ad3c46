/* The layout of a tiny-model .COM program: one 64 KiB segment that
   holds the program prefix (below 100h, made by DOS), then the code, the
   constants and the initialised data as loaded from the file, then the
   zeroed storage and the stack, which the file does not hold. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

__stack_bytes = 16K;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* Static constructors are never run: the programs have none, and the
       link fails if one appears. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    __image_file_end = .;

    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    . = ALIGN(16);
    __stack_bottom = .;
    . += __stack_bytes;
    __stack_top = .;
    /* Where a program that stays resident ends, in bytes from the prefix;
       the start-up refuses a block of fewer paragraphs than that. */
    __image_end = .;
    __image_paragraphs = (__image_end + 15) / 16;

    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
        *(.fini_array .fini_array.* .dtors .dtors.*)
    }
}

ASSERT(SIZEOF(.init_array) == 0, "a static constructor would never run")
/* 32-bit addressing of the stack needs SP below 10000h, never wrapped. */
ASSERT(__stack_top <= 0xFFF0, "code, data, zeroed storage and the 16 KiB stack do not fit in one 64 KiB segment")
