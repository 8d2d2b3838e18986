# 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686-posix). Builds the Qt-free core
# and its tests: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DQUILLRUN_CORE_ONLY=ON
# 32-bit programs cannot run on the build machines, so there is no emulator here.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLRUN_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
