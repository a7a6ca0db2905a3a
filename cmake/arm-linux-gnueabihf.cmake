# Cross-builds for 32-bit ARM with hardware floating point (Debian's armhf,
# ARMv7: Raspberry Pi OS 32-bit) with Debian's g++-arm-linux-gnueabihf;
# qemu-user runs it.
set(snowman_triplet arm-linux-gnueabihf)
set(snowman_processor arm)
set(snowman_qemu_cpu arm)
set(snowman_deb_arch armhf)
set(snowman_rpm_arch armv7hl)
set(snowman_ci tests)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
