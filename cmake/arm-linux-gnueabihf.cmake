# Cross-builds for 32-bit ARM with hardware floating point (Debian's armhf,
# ARMv7: Raspberry Pi OS 32-bit) with Debian's g++-arm-linux-gnueabihf;
# qemu-user runs it.
set(snowman_triplet arm-linux-gnueabihf)
set(snowman_processor arm)
set(snowman_deb_arch armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
