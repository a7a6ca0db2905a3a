# The toolchain files in cmake/ are the one list of the architectures the
# project builds for.  Each must say what CI does with it, name a Debian
# architecture dpkg knows and an RPM architecture rpm knows (each where
# that tool is installed), name a way to run its programs here (qemu-user
# for its processor, or its own), and have its row in doc/packaging.md's
# table.
# Read as a build reads it, it must make a build for what dpkg says of its
# Debian architecture: that processor and that cross compiler.  Without
# its compiler, configuring names the package to install; configured
# without -DBUILD_TESTING, a cross build builds the program alone, and a
# native build its tests too.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P architectures_check.cmake
cmake_minimum_required(VERSION 3.20)
file(GLOB toolchains RELATIVE "${SOURCE_DIR}/cmake" "${SOURCE_DIR}/cmake/*-linux-*.cmake")
if(NOT toolchains)
  message(FATAL_ERROR "no toolchain files (cmake/TRIPLET.cmake) to check")
endif()
file(READ "${SOURCE_DIR}/doc/packaging.md" packaging)
find_program(dpkg_architecture dpkg-architecture)
if(dpkg_architecture)
  execute_process(COMMAND "${dpkg_architecture}" -L OUTPUT_VARIABLE debian_arches ERROR_QUIET)
  string(REPLACE "\n" ";" debian_arches "${debian_arches}")
endif()
find_program(rpm rpm)
if(rpm)
  execute_process(COMMAND "${rpm}" --eval "%{_rpmconfigdir}" OUTPUT_VARIABLE rpm_dir
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(STRINGS "${rpm_dir}/rpmrc" rpm_arches REGEX "^arch_canon:")
  list(TRANSFORM rpm_arches REPLACE "^arch_canon:[ \t]+([^:]+):.*" "\\1")
endif()

# qemu-user's programs, where it is installed.
file(GLOB qemu_user /usr/bin/qemu-*)

set(failures 0)
function(problem toolchain)
  string(JOIN "" text ${ARGN})
  message(SEND_ERROR "cmake/${toolchain}: ${text}")
  math(EXPR n "${failures} + 1")
  set(failures ${n} PARENT_SCOPE)
endfunction()
function(value toolchain name out)
  file(STRINGS "${SOURCE_DIR}/cmake/${toolchain}" line REGEX "^set\\(${name} ")
  string(REGEX REPLACE "^set\\(${name} ([^)]*)\\)$" "\\1" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

foreach(toolchain IN LISTS toolchains)
  string(REGEX REPLACE "\\.cmake$" "" file_triplet "${toolchain}")
  value(${toolchain} snowman_triplet triplet)
  value(${toolchain} snowman_deb_arch deb)
  value(${toolchain} snowman_rpm_arch rpm_arch)
  value(${toolchain} snowman_ci ci)
  if(NOT triplet STREQUAL file_triplet)
    problem(${toolchain} "sets snowman_triplet to \"${triplet}\": name the file for its triplet")
  endif()
  if(NOT ci MATCHES "^(tests|played)$")
    problem(${toolchain} "has no CI pass: set(snowman_ci tests) runs its tests and checks its "
                         "packages in .ci/run, set(snowman_ci played) plays it")
  endif()
  string(FIND "${packaging}" "| `${deb}` | `${triplet}` |" row)
  if(row LESS 0)
    problem(${toolchain} "has no row in doc/packaging.md's table of other machines: add "
                         "\"| the machines it is for | `${deb}` | `${triplet}` |\"")
  endif()
  if(dpkg_architecture AND NOT deb IN_LIST debian_arches)
    problem(${toolchain} "snowman_deb_arch \"${deb}\" is not an architecture dpkg knows "
                         "(dpkg-architecture -L)")
  endif()
  if(dpkg_architecture AND deb IN_LIST debian_arches)
    execute_process(COMMAND "${dpkg_architecture}" -a${deb} -qDEB_HOST_GNU_CPU
                    OUTPUT_VARIABLE cpu OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${dpkg_architecture}" -a${deb} -qDEB_HOST_GNU_TYPE
                    OUTPUT_VARIABLE gnu_type OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # What a build takes from the file, read the way a build reads it.
    file(WRITE "${WORK_DIR}/read-${toolchain}"
         "include(\"${SOURCE_DIR}/cmake/${toolchain}\")\n"
         "message(\"\${CMAKE_SYSTEM_NAME} \${CMAKE_SYSTEM_PROCESSOR} \${CMAKE_CXX_COMPILER} "
         "\${CMAKE_LIBRARY_ARCHITECTURE} \${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}\")\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK_DIR}/read-${toolchain}"
                    ERROR_VARIABLE read ERROR_STRIP_TRAILING_WHITESPACE)
    file(REMOVE "${WORK_DIR}/read-${toolchain}")
    set(wanted "Linux ${cpu} ${gnu_type}-g++ ${gnu_type} ${deb}")
    if(NOT read STREQUAL wanted)
      problem(${toolchain} "makes a build for \"${read}\" (system, processor, compiler, "
                           "library architecture, Debian architecture), where dpkg-architecture "
                           "-a${deb} says \"${wanted}\"")
    endif()
  endif()
  # Its tests, or its play in CI, run its programs on this machine:
  # through qemu-user, named for the processor, or an emulator of its own.
  value(${toolchain} snowman_qemu_cpu qemu_cpu)
  value(${toolchain} snowman_emulator own_emulator)
  if(NOT qemu_cpu AND NOT own_emulator)
    problem(${toolchain} "names nothing to run its programs with, which CI's \"${ci}\" pass "
                         "needs: set snowman_qemu_cpu to qemu-user's name for the processor "
                         "(qemu-CPU), or snowman_emulator")
  elseif(own_emulator OR qemu_user)
    # Read as a build reads it, where qemu-user is installed: what ctest
    # and the tests run the target's programs through.
    file(WRITE "${WORK_DIR}/emulator-${toolchain}"
         "include(\"${SOURCE_DIR}/cmake/${toolchain}\")\n"
         "message(\"\${CMAKE_CROSSCOMPILING_EMULATOR}\")\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK_DIR}/emulator-${toolchain}"
                    ERROR_VARIABLE emulator ERROR_STRIP_TRAILING_WHITESPACE)
    file(REMOVE "${WORK_DIR}/emulator-${toolchain}")
    if(own_emulator AND NOT emulator)
      problem(${toolchain} "runs its programs through nothing, not its own snowman_emulator: "
                           "the build does not hand it on")
    elseif(NOT own_emulator AND NOT emulator MATCHES "^[^;]*/qemu-${qemu_cpu}(-static)?;")
      problem(${toolchain} "runs its programs through \"${emulator}\", not qemu-${qemu_cpu}: "
                           "qemu-user has no qemu-${qemu_cpu}, or the build does not hand it on")
    endif()
  endif()
  if(rpm AND NOT rpm_arch IN_LIST rpm_arches)
    problem(${toolchain} "snowman_rpm_arch \"${rpm_arch}\" is not an architecture rpm knows "
                         "(arch_canon in ${rpm_dir}/rpmrc): rpm's names are its own, such as "
                         "aarch64 for Debian's arm64")
  endif()
endforeach()
# A cross build whose compiler is not installed names the package to
# install.
set(missing "${WORK_DIR}/architectures-no-compiler")
file(REMOVE_RECURSE "${missing}")
file(WRITE "${missing}/nowhere-linux-gnu.cmake"
     "set(snowman_triplet nowhere-linux-gnu)\nset(snowman_deb_arch nowhere)\n"
     "include(\"${SOURCE_DIR}/cmake/linux-cross.cmake\")\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${missing}/build"
                        "-DCMAKE_TOOLCHAIN_FILE=${missing}/nowhere-linux-gnu.cmake"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE said)
file(REMOVE_RECURSE "${missing}")
string(REGEX REPLACE "[ \n]+" " " said "${said}")
if(result EQUAL 0 OR NOT said MATCHES "^CMake Error at [^ ]*cmake/linux-cross.cmake"
   OR NOT said MATCHES "sudo apt install g\\+\\+-nowhere-linux-gnu")
  message(SEND_ERROR "cmake/linux-cross.cmake: with no cross compiler, configuring does not "
                     "stop there first, naming the package to install (g++-TRIPLET); it said: "
                     "${said}")
  set(failures 1)
endif()

# A cross build configured as the packaging notes do, and as a user may
# without naming BUILD_TESTING: the program alone, no tests (which would
# need the emulator and the target's GoogleTest).  With the first
# toolchain whose compiler is installed.
foreach(toolchain IN LISTS toolchains)
  value(${toolchain} snowman_triplet triplet)
  find_program(cross_compiler ${triplet}-g++)
  if(NOT cross_compiler)
    unset(cross_compiler CACHE)
    continue()
  endif()
  set(cross "${WORK_DIR}/architectures-cross")
  file(REMOVE_RECURSE "${cross}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${cross}"
                          "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/${toolchain}"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE said)
  file(STRINGS "${cross}/CMakeCache.txt" testing REGEX "^BUILD_TESTING:")
  file(REMOVE_RECURSE "${cross}")
  if(NOT result EQUAL 0 OR NOT testing STREQUAL "BUILD_TESTING:BOOL=OFF")
    message(SEND_ERROR "cmake/${toolchain}: configured without -DBUILD_TESTING, a cross "
                       "build must build the program alone (BUILD_TESTING OFF); it has "
                       "\"${testing}\", and said: ${said}")
    set(failures 1)
  endif()
  break()
endforeach()

# A native build configured without naming BUILD_TESTING has its tests,
# as CTest has it: only a cross build leaves them out unless asked.
set(native "${WORK_DIR}/architectures-native")
file(REMOVE_RECURSE "${native}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${native}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE said)
file(STRINGS "${native}/CMakeCache.txt" testing REGEX "^BUILD_TESTING:")
file(REMOVE_RECURSE "${native}")
if(NOT result EQUAL 0 OR NOT testing STREQUAL "BUILD_TESTING:BOOL=ON")
  message(SEND_ERROR "configured without -DBUILD_TESTING, a native build must have its tests "
                     "(BUILD_TESTING ON); it has \"${testing}\", and said: ${said}")
  set(failures 1)
endif()

if(failures EQUAL 0)
  string(REPLACE ";" ", " toolchains "${toolchains}")
  message(STATUS "each toolchain has its CI pass, its row in doc/packaging.md and architectures "
                 "dpkg and rpm know: ${toolchains}")
endif()
