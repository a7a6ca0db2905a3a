# The packages' time stamp and the manual page's day, worked out from the
# newest changelog entry's trailer, for trailers of every kind: another
# time zone either side, a leap day, a day of one digit, a year past 2099.
# Each is a small changelog of its own, read as the build reads
# packaging/changelog.in; the seconds are what `date -u -d TRAILER +%s`
# says.  The RPM's changelog made from it holds each entry with its own
# items whole, under its own heading (its day, who made it, its version),
# and no other entry's.
# A trailer with no date it can read, in any entry, stops the build and
# says which.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P changelog_check.cmake
cmake_minimum_required(VERSION 3.20)
if(DEFINED READ_CHANGELOG)
  # One reading, in a cmake of its own: a stop ends only it.
  set(PROJECT_VERSION 9.9)
  set(PROJECT_SOURCE_DIR "${READ_CHANGELOG}/source")
  set(PROJECT_BINARY_DIR "${READ_CHANGELOG}/build")
  include("${SOURCE_DIR}/cmake/changelog.cmake")
  return()
endif()
set(cases
    "Mon, 01 Mar 2027 09:30:00 +0130|1803888000|2027-03-01"
    "Thu, 29 Feb 2024 23:59:59 -1000|1709287199|2024-02-29"
    "Sun, 20 Dec 2026 12:00:00 +0000|1797768000|2026-12-20"
    "Fri, 1 Jan 2100 00:00:00 +1245|4102398900|2100-01-01")
set(PROJECT_VERSION 9.9)
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 trailer)
  list(GET case 1 want_seconds)
  list(GET case 2 want_day)
  set(PROJECT_SOURCE_DIR "${WORK_DIR}/changelog-check/source")
  set(PROJECT_BINARY_DIR "${WORK_DIR}/changelog-check/build")
  file(REMOVE_RECURSE "${WORK_DIR}/changelog-check")
  file(WRITE "${PROJECT_SOURCE_DIR}/packaging/changelog.in"
       "snowman (@PROJECT_VERSION@) unstable; urgency=medium\n\n"
       "  * An entry,\n    on two lines.\n\n"
       " -- someone <someone@example.org>  ${trailer}\n\n"
       "snowman (0.1) unstable; urgency=medium\n\n"
       "  * An older entry.\n\n"
       " -- someone <someone@example.org>  Sat, 01 Jan 2000 00:00:00 +0000\n")
  include("${SOURCE_DIR}/cmake/changelog.cmake")
  if(NOT SNOWMAN_SOURCE_DATE STREQUAL want_seconds OR NOT SNOWMAN_RELEASE_DAY STREQUAL want_day)
    string(APPEND failures "\n  \"${trailer}\": ${SNOWMAN_SOURCE_DATE} seconds and day "
           "${SNOWMAN_RELEASE_DAY}, not ${want_seconds} and ${want_day}")
  endif()
  file(READ "${SNOWMAN_RPM_CHANGELOG}" rpm)
  string(FIND "${rpm}" "\n* " older)
  if(older LESS 0)
    string(APPEND failures "\n  \"${trailer}\": the RPM's changelog has not two entries:\n${rpm}")
  else()
    string(SUBSTRING "${rpm}" 0 ${older} newest)
    string(SUBSTRING "${rpm}" ${older} -1 oldest)
    # Each entry's heading: its day as RPM writes it, who made it, and its
    # version ("* Mon Mar 01 2027 someone <someone@example.org> - 9.9-1").
    string(REGEX REPLACE "^([A-Za-z]+), ([0-9]+) ([A-Za-z]+) ([0-9]+) .*" "\\1 \\3 \\2 \\4"
                         heading_day "${trailer}")
    set(heading_who "someone <someone@example.org>")
    if(NOT newest STREQUAL "* ${heading_day} ${heading_who} - 9.9-1\n- An entry,\n  on two lines.\n"
       OR NOT oldest STREQUAL "\n* Sat Jan 01 2000 ${heading_who} - 0.1-1\n- An older entry.\n\n")
      string(APPEND failures "\n  \"${trailer}\": the RPM's changelog does not hold each entry "
             "whole, under its own heading, and alone:\n${rpm}")
    endif()
  endif()
endforeach()

set(undated " -- someone <someone@example.org>  the first of January")
file(REMOVE_RECURSE "${WORK_DIR}/changelog-check")
file(WRITE "${WORK_DIR}/changelog-check/source/packaging/changelog.in"
     "snowman (@PROJECT_VERSION@) unstable; urgency=medium\n\n  * An entry.\n\n"
     " -- someone <someone@example.org>  Sun, 20 Dec 2026 12:00:00 +0000\n\n"
     "snowman (0.1) unstable; urgency=medium\n\n  * An older entry.\n\n${undated}\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SOURCE_DIR}
                        -DREAD_CHANGELOG=${WORK_DIR}/changelog-check -P "${CMAKE_CURRENT_LIST_FILE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
# (Read as a paragraph: CMake lays its messages out in lines of its own.)
string(REGEX REPLACE "[ \n]+" " " said "${said}")
string(REGEX REPLACE "[ \n]+" " " undated_said "${undated}")
string(FIND "${said}" "packaging/changelog.in: no date in \"${undated_said}\"" at)
if(result EQUAL 0 OR at LESS 0)
  string(APPEND failures "\n  an older entry's trailer with no date did not stop the build with "
         "\"packaging/changelog.in: no date in \"${undated}\"\": it exited ${result} and said: "
         "${said}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}/changelog-check")
if(failures)
  message(FATAL_ERROR "cmake/changelog.cmake reads the changelog wrongly:${failures}")
endif()
message(STATUS "every trailer's seconds and day as date(1) has them, the RPM's entries whole, "
               "and a trailer with no date stops the build")
