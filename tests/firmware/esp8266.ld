/* The ESP8266's memories as its SDKs lay them out: code run from IRAM,
   data in DRAM, and flash mapped at 0x40200000, which holds .irom.text. */
MEMORY
{
    dram (rw) : ORIGIN = 0x3FFE8000, LENGTH = 80K
    iram (rx) : ORIGIN = 0x40100000, LENGTH = 32K
    irom (rx) : ORIGIN = 0x40201010, LENGTH = 1M
}

ENTRY(main)

SECTIONS
{
    .irom0.text : { *(.irom.text .irom.text.*) } > irom
    .text : { *(.literal .text .literal.* .text.*) } > iram
    .data : { *(.data .data.* .rodata .rodata.*) } > dram
    .bss : { *(.bss .bss.* COMMON) } > dram
}
