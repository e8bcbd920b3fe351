# 32-bit Windows (i686) build on a Debian host: Debian's MinGW-w64 cross compilers of the
# -posix thread model (g++-mingw-w64-i686-posix: std::thread and friends, which Qt needs) and
# windres. Qt for Windows is not a Debian package: tools/build-qt-windows.sh builds it into a
# cache folder and names it with -DCMAKE_PREFIX_PATH=<that folder>; Qt's code generators (moc,
# uic, rcc) are the host's. Programs built here run under Wine (CMAKE_CROSSCOMPILING_EMULATOR),
# so ctest runs the test programs through it.
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/i686-w64-mingw32.cmake \
#         -DCMAKE_PREFIX_PATH=<Qt for Windows>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Floating point in SSE2 registers, as 32-bit MSVC builds do by default and as Qt 6 (which
# needs SSE2) assumes; MinGW's default, the x87 unit, keeps 80-bit intermediates, so that
# 100 / 1000.0 compares below the literal 0.1 and an animation misses the end of its delay.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

# Headers, libraries and CMake packages from the MinGW tree and the prefixes given (Qt for
# Windows); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where the host's Qt tools are: Qt asks for it whenever it builds for another system.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

find_program(LISTBOX_ITEMS_WINE wine)
if(LISTBOX_ITEMS_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTBOX_ITEMS_WINE})
endif()
