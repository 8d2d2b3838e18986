# 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix). Builds the Qt-free
# core and its tests: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUILLRUN_CORE_ONLY=ON
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLRUN_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)

# Wine runs the test programs here (Debian's wine64 keeps its loader off PATH).
find_program(QUILLRUN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUILLRUN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLRUN_WINE64})
endif()
