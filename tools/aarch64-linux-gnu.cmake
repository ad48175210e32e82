# Debian's aarch64 cross compilers (g++-aarch64-linux-gnu) with the NDK's find settings: libraries,
# headers and packages only under CMAKE_FIND_ROOT_PATH (the dependency prefix), programs only on
# the build machine. CI cross-builds with it what an app builds with the NDK (.ci/cross-build.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
