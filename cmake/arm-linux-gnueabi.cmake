# Cross-builds for older 32-bit ARM boards (Debian's armel, ARMv5 and up)
# with Debian's g++-arm-linux-gnueabi; qemu-user runs it.
set(snowman_triplet arm-linux-gnueabi)
set(snowman_processor arm)
set(snowman_qemu_cpu arm)
set(snowman_deb_arch armel)
set(snowman_rpm_arch armv5tel)
set(snowman_ci played)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
