# Cross build for 64-bit Windows with Debian's mingw-w64 compilers, the POSIX-threads flavour
# (std::thread and std::mutex need it). Programs are linked statically, so that an .exe runs on
# any Windows, or under Wine, without the compiler's DLLs beside it.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Libraries and headers come from the target's own tree, programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# The libraries found are the static ones too (libz.a, not the import library of zlib1.dll).
set(ZLIB_USE_STATIC_LIBS ON)

# Tests added with add_test run under Wine when ctest runs them here.
find_program(VARNELLE_WINE wine)
if(VARNELLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNELLE_WINE})
endif()
