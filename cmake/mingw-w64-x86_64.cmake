# Windows x64 programs built on Debian with MinGW-w64 (the POSIX thread
# model, which std::thread needs), linked statically so that they need no
# DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Debian's Windows libraries, and those built for Windows beside the build
# (VELLORA_WINDOWS_DEPS: libdeflate from scripts/build-windows.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix} ${VELLORA_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# MinGW's own printf: the system's msvcrt knows no %zu or %lld.
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")

# Test programs run under Wine, not at build time.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
