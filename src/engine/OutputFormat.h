#pragma once

#include "Message.h"

#include <string>

namespace marovex {

// How the source defines the arrays; the header is the same for all.
enum class OutputFormat {
    // A braced list of "0xHH," literals: any C or C++ compiler, but every
    // byte is a token, so large files compile slowly.
    Array,
    // String literals in adjacent pieces: 10 and more times faster to
    // compile; GCC, Clang and MSVC 2022 or later.
    String,
    // Assembly that includes the file when the source is compiled: next to
    // no compile time; GCC and Clang with a GNU-style front end only. The
    // source names the inputs by canonical path (links resolved: the file
    // that was measured) and reads them then.
    Incbin,
    // Not a source but a COFF object file holding the arrays, which the
    // MSVC linker, lld-link and MinGW's ld link directly: nothing to
    // compile. For one machine (Request::machine); no table.
    Coff,
};

// The machine a COFF object is for.
enum class CoffMachine {
    X64,
    X86,
    Arm64,
};

// What the generated code is built for. The format says how the bytes are
// written; the target where they go and how a program reads them.
enum class Target {
    // Any C or C++ toolchain: the arrays as the format writes them.
    Any,
    // 8-bit AVR (avr-gcc, avr-libc): the files in program memory, in pieces
    // under the compiler's 32 KB limit, each file read through a function
    // that gives the flash address of any of its bytes, above 64 KB too. Array
    // and string only.
    Avr,
    // ESP8266: the arrays in flash (".irom.text"), 4-byte aligned, read
    // through the header's word readers, since a byte load from there faults.
    Esp8266,
    // ESP32: the arrays in flash-mapped read-only data, 4-byte aligned; the
    // same word readers work, and so do plain reads.
    Esp32,
    // Cortex-M and any bare-metal ELF target: const data in flash
    // (".rodata"), never in RAM; --align and --section as for Any.
    CortexM,
};

// The format's name as marovexc's --format takes it ("array", "string",
// "incbin", "coff"), and the format of that name (false for none).
std::string outputFormatName(OutputFormat format);
bool outputFormatFromName(const std::string &name, OutputFormat *format);

// The machine's name as marovexc's --machine takes it ("x64", "x86",
// "arm64"), and the machine of that name.
std::string coffMachineName(CoffMachine machine);
bool coffMachineFromName(const std::string &name, CoffMachine *machine);

// The target's name as marovexc's --target takes it ("any", "avr",
// "esp8266", "esp32", "cortex-m").
std::string targetName(Target target);
bool targetFromName(const std::string &name, Target *target);

// Whether output is named as what the format writes: a COFF object not
// like a C or C++ source, a source not like an object (".obj"). Either
// would be handed to the wrong tool and fail far from its cause. False with
// the reason, which shows the output as given (shownOutput).
bool outputNamedForFormat(OutputFormat format, const std::string &output, const std::string &shownOutput,
                          Error *error);

// Whether n is an alignment that Request::align takes: a power of two from
// 1 to 4096.
bool validAlignment(int n);
// Whether a section name reads the same to every compiler and assembler:
// ASCII letters, digits, "_", "." and "$" (".flash_assets"), or Mach-O's
// "segment,section" of two such names of at most 16 characters each
// (isMachOSectionName()), which only builds for Mach-O targets.
bool validSectionName(const std::string &name);
bool isMachOSectionName(const std::string &name);

} // namespace marovex
