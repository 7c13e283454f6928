# clang-cl and lld-link for Windows (MSVC ABI) on any host. MACHINE is the
# Windows machine: AMD64, X86 or ARM64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MACHINE})
set(targets_AMD64 x86_64-pc-windows-msvc)
set(targets_X86 i686-pc-windows-msvc)
set(targets_ARM64 aarch64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER ${CLANG_CL})
set(CMAKE_CXX_COMPILER_TARGET ${targets_${MACHINE}})
set(CMAKE_LINKER ${LLD_LINK})
set(CMAKE_AR ${LLVM_LIB})
set(CMAKE_RC_COMPILER ${LLVM_RC})
set(CMAKE_MT ${LLVM_MT})
# No SDK, so no program links while CMake checks the compiler.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MACHINE CLANG_CL LLD_LINK LLVM_LIB LLVM_RC LLVM_MT)
