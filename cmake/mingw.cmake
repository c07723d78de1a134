# Cross build for Windows with mingw-w64, for TOVAKI_ARCH (set by the file
# that includes this one). The posix thread model is needed: with the win32
# one std::mutex is missing and GoogleTest won't build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${TOVAKI_ARCH})
set(TOVAKI_TRIPLET ${TOVAKI_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVAKI_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVAKI_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVAKI_TRIPLET}-windres)
# libjpeg-turbo and GoogleTest built for this target by scripts/setup.sh.
set(CMAKE_FIND_ROOT_PATH /usr/${TOVAKI_TRIPLET} ${CMAKE_CURRENT_LIST_DIR}/../build/deps/${TOVAKI_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests run through Wine in the project's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine.sh)
