# Builds for 64-bit Windows with Debian's mingw-w64 cross compiler (the POSIX
# threads variant, which std::thread needs). Every program is linked
# statically: it imports only the DLLs of Windows itself.
#
# KESTOVAN_WINDOWS_LIBRARIES names the folder into which
# scripts/windows-libraries.sh built SDL2, libpng and giflib; libraries and
# headers are looked for there and among the cross compiler's own, never
# among this machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-ar CACHE FILEPATH "The archiver for Windows libraries")
set(CMAKE_RANLIB ${triplet}-ranlib CACHE FILEPATH "The archive indexer for Windows libraries")

# try_compile() reads this file again in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTOVAN_WINDOWS_LIBRARIES)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${KESTOVAN_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ library, GCC's own and the POSIX threads linked into the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Static libraries only: libz.a, not the import library of zlib1.dll beside
# it, which CMake's search for zlib would take even so.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_LIBRARY /usr/${triplet}/lib/libz.a CACHE FILEPATH "zlib for Windows, linked into the programs")
