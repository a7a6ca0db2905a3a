# What every Linux cross build shares.  A toolchain file beside this one
# names the target and includes this:
#   snowman_triplet    the GNU triplet of Debian's cross compiler
#   snowman_processor  the processor, as CMake names it
#   snowman_qemu_cpu   the processor as qemu-user names it (qemu-<cpu>),
#                      where the target's programs run under qemu-user
#   snowman_deb_arch   the Debian architecture the package is for
#   snowman_rpm_arch   the RPM architecture the package is for
#   snowman_emulator   what runs the target's programs on the build
#                      machine, where that is not qemu-user
#   snowman_ci         what CI does with it: "tests" (its test suite and
#                      its packages' checks, through the emulator) or
#                      "played" (built, and played against the native
#                      build's rows)
# These files are the one list of the architectures the project builds
# for: .ci/run takes its cross passes from them, and
# Architectures.EachToolchainIsCheckedAndDescribed holds each to what
# doc/packaging.md, dpkg and rpm say.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${snowman_processor})
set(CMAKE_CXX_COMPILER ${snowman_triplet}-g++)
# A build without the cross compiler says which Debian package has it,
# rather than CMake's own "was not found".  (Read by a script, the file
# builds nothing.)
find_program(snowman_cross_compiler ${snowman_triplet}-g++)
if(NOT snowman_cross_compiler AND NOT CMAKE_SCRIPT_MODE_FILE)
  message(FATAL_ERROR "There is no ${snowman_triplet}-g++ to build for ${snowman_deb_arch} with: "
                      "install Debian's cross compiler (sudo apt install g++-${snowman_triplet}), "
                      "then configure again.")
endif()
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
# keeps the loader and its libc together.  qemu-user-static's
# qemu-<cpu>-static does as well (setups made for containers often have
# only that).  Without either, the program and its package still build.
if(NOT snowman_emulator AND snowman_qemu_cpu)
  find_program(snowman_qemu NAMES qemu-${snowman_qemu_cpu} qemu-${snowman_qemu_cpu}-static)
  if(snowman_qemu)
    set(snowman_emulator ${snowman_qemu} -L /usr/${snowman_triplet} -E
                         LD_LIBRARY_PATH=/usr/${snowman_triplet}/lib)
  endif()
endif()
# The tests run the target's programs through this, and so does ctest.
set(CMAKE_CROSSCOMPILING_EMULATOR ${snowman_emulator})
