# Run by cpack on the packages it has made, so that they are the same
# whoever builds them, wherever and whenever.
#
# A .deb is packed again by dpkg-deb, as Debian packs its own: members of
# mode 0644, files owned by root, and Installed-Size counted as
# dpkg-gencontrol counts it (each file's size in KiB, rounded up, and 1 for
# each directory, the top one too, or link), rather than from the staging
# folder, whose directories' sizes depend on its filesystem.  A zip or a
# tarball is rewritten in name order, with the changelog's time in UTC and
# no builder's ids.  python3, which does that, was looked up once by
# cpack-options.cmake before anything was packed, and without it cpack
# stopped there: snowman_python3 is set.
find_program(snowman_dpkg_deb dpkg-deb)
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(normalize "${CMAKE_CURRENT_LIST_DIR}/normalize_archive.py")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$" AND snowman_dpkg_deb)
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND "${snowman_dpkg_deb}" --raw-extract "${package}" "${tree}"
                    COMMAND_ERROR_IS_FATAL ANY)
    # The control files CPack wrote carry the builder's umask, which
    # dpkg-deb refuses; the files, once extracted by someone other than
    # root, do too.
    file(CHMOD_RECURSE "${tree}/DEBIAN" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
         DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                               WORLD_READ WORLD_EXECUTE)
    execute_process(COMMAND "${snowman_python3}" "${normalize}" --staged "${tree}" "${epoch}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
    set(kib 1)  # the top folder
    foreach(entry IN LISTS entries)
      if(entry MATCHES "^DEBIAN(/|$)")
        continue()
      endif()
      if(IS_DIRECTORY "${tree}/${entry}" OR IS_SYMLINK "${tree}/${entry}")
        math(EXPR kib "${kib} + 1")
      else()
        file(SIZE "${tree}/${entry}" bytes)
        math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
      endif()
    endforeach()
    file(READ "${tree}/DEBIAN/control" control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
    file(REMOVE "${package}")
    execute_process(COMMAND "${snowman_dpkg_deb}" --root-owner-group -Zgzip -z9 --build "${tree}"
                            "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
  elseif(package MATCHES "\\.(zip|tar\\.gz)$")
    execute_process(COMMAND "${snowman_python3}" "${normalize}" "${package}" "${epoch}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
