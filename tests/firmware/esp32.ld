/* The ESP32's memories as ESP-IDF lays them out: read-only data in flash
   mapped at 0x3F400000 (DROM), which reads bytes as well as words. */
MEMORY
{
    drom (r) : ORIGIN = 0x3F400020, LENGTH = 4M
    dram (rw) : ORIGIN = 0x3FFB0000, LENGTH = 128K
    iram (rx) : ORIGIN = 0x40080000, LENGTH = 128K
}

ENTRY(main)

SECTIONS
{
    .flash.rodata : { *(.rodata .rodata.*) } > drom
    .text : { *(.literal .text .literal.* .text.*) } > iram
    .data : { *(.data .data.*) } > dram
    .bss : { *(.bss .bss.* COMMON) } > dram
}
