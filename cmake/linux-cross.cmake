# What every Linux cross build shares.  A toolchain file beside this one
# names the target and includes this:
#   snowman_triplet    the GNU triplet of Debian's cross compiler
#   snowman_processor  the processor, as CMake names it
#   snowman_deb_arch   the Debian architecture the package is for
#   snowman_emulator   how the build machine runs the target's programs
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${snowman_processor})
set(CMAKE_CXX_COMPILER ${snowman_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${snowman_triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${snowman_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The tests run the target's programs through this, and so does ctest.
set(CMAKE_CROSSCOMPILING_EMULATOR ${snowman_emulator})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${snowman_deb_arch})
