# Cross-builds for 32-bit PCs (Debian's i386) with Debian's
# g++-i686-linux-gnu.  An x86-64 kernel runs i386 programs itself; the
# cross compiler's own loader, on its own C library, starts them.
set(snowman_triplet i686-linux-gnu)
set(snowman_processor i686)
set(snowman_deb_arch i386)
set(snowman_emulator /usr/${snowman_triplet}/lib/ld-linux.so.2 --library-path
                     /usr/${snowman_triplet}/lib)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
