# Run by cpack once the files are staged, before it packs them: the same
# modes and times whatever the builder's umask and clock.  The RPM gets the
# licence where Fedora's packages keep theirs.  The RPM packs
# the staged files as they are; the .deb, the zip and the tarball are
# made the same again afterwards (cpack-post-build.cmake).
# python3 was looked up once, before packing began, by cpack-options.cmake,
# which stops cpack without it: snowman_python3 is set.
if(CPACK_GENERATOR STREQUAL "RPM")
  file(MAKE_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/licenses/snowman")
  file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/../LICENSE"
       "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/licenses/snowman/LICENSE")
endif()
execute_process(COMMAND "${snowman_python3}" "${CMAKE_CURRENT_LIST_DIR}/normalize_archive.py"
                        --staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "$ENV{SOURCE_DATE_EPOCH}"
                COMMAND_ERROR_IS_FATAL ANY)
