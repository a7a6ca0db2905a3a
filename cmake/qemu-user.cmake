# Runs a target's programs with qemu-user (for the tests), on the cross
# compiler's own C library.  -L alone is not enough once the target's
# multiarch libc6 is installed (which the package's dependencies are worked
# out from): the cross loader would then find that libc through the build
# machine's loader cache, and the mismatched pair crashes.  LD_LIBRARY_PATH
# keeps the loader and its libc together.  Without qemu-user, the program
# and its package still build.
find_program(snowman_qemu qemu-${snowman_qemu_arch})
if(snowman_qemu)
  set(snowman_emulator ${snowman_qemu} -L /usr/${snowman_triplet} -E
                       LD_LIBRARY_PATH=/usr/${snowman_triplet}/lib)
endif()
