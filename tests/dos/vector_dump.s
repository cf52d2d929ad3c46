# VECDUMP.COM: prints the 19 vectors on standard output, one line each
# (see vector_lines.inc), so a batch can take them before and after a run
# with `VECDUMP > NAME.TXT`. It uses no file service and ends through
# INT 20h, so a fault injector watching those services never counts it.
    .include "com_tool.inc"
_start:
    cld
    push cs
    pop es
    mov di, offset text
    call vector_lines
    mov byte ptr [di], '$'
    mov dx, offset text
    mov ah, 0x09
    int 0x21
    int 0x20

    .include "vector_lines.inc"

text:
    .skip vector_text_size + 1
