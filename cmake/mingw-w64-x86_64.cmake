# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, for std::thread and friends): cmake --preset windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PPP_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PPP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PPP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PPP_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PPP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need no DLL beyond Windows' own: the C++ runtime, libgcc and
# winpthreads are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
