# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, so that std::thread
# and std::mutex work). Used for Qt itself (tools/windows-qt) and for the program (tools/build-windows).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages are named by CMAKE_PREFIX_PATH (the cross-built Qt); Qt's host tools are Debian's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# The same sources give the same bytes: no time of linking in the programs' and DLLs' headers.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)
endforeach()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/with-wine)
