# Cross-builds for 32-bit PCs (Debian's i386) with Debian's
# g++-i686-linux-gnu.  An x86-64 kernel runs i386 programs itself, with no
# qemu-user: the emulator here is the cross compiler's own loader, which
# starts them on its own C library.
set(snowman_triplet i686-linux-gnu)
set(snowman_processor i686)
set(snowman_deb_arch i386)
set(snowman_rpm_arch i686)
set(snowman_emulator /usr/${snowman_triplet}/lib/ld-linux.so.2 --library-path
                     /usr/${snowman_triplet}/lib)
set(snowman_ci tests)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
