# Run by cpack once the files are staged, before it packs them: the same
# modes and times whatever the builder's umask and clock.  The RPM gets the
# licence where Fedora's packages keep theirs.  The RPM packs
# the staged files as they are; the .deb, the zip and the tarball are
# made the same again afterwards (cpack-post-build.cmake).
# python3 was found before packing began (cpack-options.cmake).
find_program(snowman_python3 python3 REQUIRED)
if(CPACK_GENERATOR STREQUAL "RPM")
  file(MAKE_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/licenses/snowman")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/../LICENSE"
       "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/licenses/snowman/LICENSE")
endif()
execute_process(COMMAND "${snowman_python3}" "${CMAKE_CURRENT_LIST_DIR}/normalize_archive.py"
                        --staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "$ENV{SOURCE_DATE_EPOCH}"
                COMMAND_ERROR_IS_FATAL ANY)

# A .deb for another architecture has its dependencies worked out from that
# architecture's own libraries, which the program links with: without them
# dpkg-shlibdeps stops with "cannot find library".  Say which to install.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(arch "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE native
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(libraries libc6)
  file(STRINGS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/snowman" links_libstdcxx
       REGEX "libstdc\\+\\+\\.so")
  if(links_libstdcxx)
    list(APPEND libraries libstdc++6)
  endif()
  set(missing "")
  foreach(library IN LISTS libraries)
    execute_process(COMMAND dpkg-query -W -f=\${Status} "${library}:${arch}"
                    OUTPUT_VARIABLE status ERROR_QUIET)
    if(NOT status MATCHES "install ok installed")
      list(APPEND missing "${library}")
    endif()
  endforeach()
  if(native AND NOT arch STREQUAL native AND missing)
    set(pinned "")
    foreach(library IN LISTS missing)
      string(APPEND pinned " \"${library}:${arch}=$(dpkg-query -W -f='\${Version}' "
             "\"${library}:$(dpkg --print-architecture)\")\"")
    endforeach()
    list(TRANSFORM missing APPEND ":${arch}")
    string(REPLACE ";" " " names "${missing}")
    message(FATAL_ERROR
            "The ${arch} package's dependencies come from the ${arch} libraries the program "
            "links with, and these are not installed: ${names}.  Install them, of the very "
            "version of this machine's own:\n"
            "  sudo dpkg --add-architecture ${arch} && sudo apt update\n"
            "  sudo apt install --no-install-recommends${pinned}")
  endif()
endif()
