# 32-bit x86 (i386) build on a Debian amd64 host: Debian's i686-linux-gnu cross compiler and
# the i386 multiarch libraries (qt6-base-dev:i386, librapidcheck-dev:i386). The host runs
# the 32-bit programs natively, so the tests run as they are; Qt's code generators (moc, uic,
# rcc) are the host's.
#   cmake -S . -B build-i386 -G Ninja --toolchain cmake/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# Libraries and CMake packages of the i386 architecture only; programs from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Where the host's Qt tools are: Qt asks for it whenever it builds for another system.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
