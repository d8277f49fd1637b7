# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, which std::jthread needs): cmake -DCMAKE_TOOLCHAIN_FILE=this-file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Libraries and headers for Windows only; programs (scdoc, pkg-config) from
# the build machine. STRVIEW_WINDOWS_QT: Qt built for Windows
# (scripts/build-windows-qt), for the window; the build machine's Qt
# (QT_HOST_PATH) runs moc, rcc and uic.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STRVIEW_WINDOWS_QT)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${STRVIEW_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One file a user can copy anywhere: zlib's static library, not its DLL.
set(ZLIB_USE_STATIC_LIBS ON)
