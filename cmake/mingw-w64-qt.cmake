# Cross-compiling Qt and the Windows package (scripts/package-windows) for
# 64-bit Windows with MinGW-w64. Unlike mingw-w64.cmake it links nothing
# statically: the programs share the C++ runtime DLL with Qt's DLLs. Only
# the MinGW-w64 sysroot is searched for libraries, headers and CMake
# packages, so none of this machine's Linux libraries are taken by mistake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
