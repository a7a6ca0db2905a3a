# Cross-builds for 64-bit ARM (Debian's arm64: Raspberry Pi OS 64-bit, and
# most ARM servers) with Debian's g++-aarch64-linux-gnu; qemu-user runs it.
set(snowman_triplet aarch64-linux-gnu)
set(snowman_processor aarch64)
set(snowman_qemu_cpu aarch64)
set(snowman_deb_arch arm64)
set(snowman_rpm_arch aarch64)
set(snowman_ci tests)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
