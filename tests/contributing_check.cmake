# CONTRIBUTING.md's table of tests names every group the suite has: a
# test's group is its name up to the first "." or "/".
#   cmake -DCTEST=... -DBUILD_DIR=... -DSOURCE_DIR=... -P contributing_check.cmake
execute_process(COMMAND "${CTEST}" --test-dir "${BUILD_DIR}" -N OUTPUT_VARIABLE listed
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${result}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [A-Za-z0-9_]+" tests "${listed}")
list(TRANSFORM tests REPLACE "Test +#[0-9]+: " "")
list(REMOVE_DUPLICATES tests)
# The table's rows: the lines that start with a bar.
file(STRINGS "${SOURCE_DIR}/CONTRIBUTING.md" contributing REGEX "^\\|")
string(JOIN "\n" contributing ${contributing})
set(missing "")
foreach(group IN LISTS tests)
  string(FIND "${contributing}" "`${group}." dot)
  string(FIND "${contributing}" "`${group}/" slash)
  if(dot LESS 0 AND slash LESS 0)
    list(APPEND missing "${group}")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" ", " missing "${missing}")
  message(FATAL_ERROR "CONTRIBUTING.md's table of tests has no row for ${missing}: add each "
                      "group there (as `Group.*` or `Group/*`) with what it checks")
endif()
list(LENGTH tests groups)
message(STATUS "CONTRIBUTING.md's table names all ${groups} groups of tests")
