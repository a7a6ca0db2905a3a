# What every Linux cross build shares.  A toolchain file beside this one
# names the target and includes this:
#   snowman_triplet    the GNU triplet of Debian's cross compiler
#   snowman_processor  the processor, as CMake and qemu-user name it
#   snowman_deb_arch   the Debian architecture the package is for
#   snowman_emulator   how the build machine runs the target's programs,
#                      if not with qemu-user
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${snowman_processor})
set(CMAKE_CXX_COMPILER ${snowman_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${snowman_triplet})
set(CMAKE_FIND_ROOT_PATH /usr/${snowman_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${snowman_deb_arch})

# qemu-user runs the target's programs for the tests, on the cross
# compiler's own C library.  -L alone is not enough once the target's
# multiarch libc6 is installed (which the package's dependencies are worked
# out from): the cross loader would then find that libc through the build
# machine's loader cache, and the mismatched pair crashes.  LD_LIBRARY_PATH
# keeps the loader and its libc together.  Without qemu-user, the program
# and its package still build.
if(NOT snowman_emulator)
  find_program(snowman_qemu qemu-${snowman_processor})
  if(snowman_qemu)
    set(snowman_emulator ${snowman_qemu} -L /usr/${snowman_triplet} -E
                         LD_LIBRARY_PATH=/usr/${snowman_triplet}/lib)
  endif()
endif()
# The tests run the target's programs through this, and so does ctest.
set(CMAKE_CROSSCOMPILING_EMULATOR ${snowman_emulator})
