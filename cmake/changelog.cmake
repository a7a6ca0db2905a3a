# What the packages take from packaging/changelog.in, the one changelog:
#   SNOWMAN_CHANGELOG      the changelog as the packages carry it
#   SNOWMAN_SOURCE_DATE    the newest entry's date in seconds since 1970, the
#                          time stamp of everything in every package
#   SNOWMAN_RPM_CHANGELOG  a file with the entries in RPM's form
#   SNOWMAN_RELEASE_DAY    the newest entry's day, as YYYY-MM-DD, for the
#                          manual page

# Read as the packages carry it, with every @VAR@ filled in: the RPM's
# entries are the Debian changelog's, word for word.
set(SNOWMAN_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${SNOWMAN_CHANGELOG} @ONLY)
file(STRINGS ${SNOWMAN_CHANGELOG} changelog_lines)

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(date_pattern
    "([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9][0-9][0-9])$")

# Seconds since 1970 of a trailer's date ("Sun, 20 Dec 2026 12:00:00 +0000"),
# by the days-from-civil count of the proleptic calendar.
function(seconds_of_date out)
  set(day ${CMAKE_MATCH_2})
  set(year ${CMAKE_MATCH_4})
  math(EXPR seconds "${CMAKE_MATCH_5} * 3600 + ${CMAKE_MATCH_6} * 60 + ${CMAKE_MATCH_7}")
  string(SUBSTRING "${CMAKE_MATCH_9}" 0 2 offset_hours)
  string(SUBSTRING "${CMAKE_MATCH_9}" 2 2 offset_minutes)
  math(EXPR offset "${CMAKE_MATCH_8}(${offset_hours} * 3600 + ${offset_minutes} * 60)")
  list(FIND months "${CMAKE_MATCH_3}" month)
  math(EXPR month "${month} + 1")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR year_of_era "${year} % 400")
  math(EXPR days "(${year} / 400) * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 \
                  - ${year_of_era} / 100 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR total "${days} * 86400 + ${seconds} - ${offset}")
  set(${out} ${total} PARENT_SCOPE)
endfunction()

# Each entry: "snowman (VERSION) ...", its lines, then " -- NAME <MAIL>  DATE".
# In RPM's form: "* Sun Dec 20 2026 NAME <MAIL> - VERSION-1", then the
# lines, each item starting with "- ".
set(rpm_changelog "")
set(entry_version "")
set(entry_lines "")
unset(SNOWMAN_SOURCE_DATE)
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^snowman \\(([^)]+)\\)")
    set(entry_version "${CMAKE_MATCH_1}")
    set(entry_lines "")
  elseif(line MATCHES "^ -- (.+>)  (.+)$")
    set(who "${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_2 MATCHES "${date_pattern}")
      message(FATAL_ERROR "packaging/changelog.in: no date in \"${line}\"")
    endif()
    if(NOT DEFINED SNOWMAN_SOURCE_DATE)
      list(FIND months "${CMAKE_MATCH_3}" month_index)
      math(EXPR month_number "${month_index} + 1")
      string(LENGTH "${CMAKE_MATCH_2}" day_digits)
      set(day "${CMAKE_MATCH_2}")
      if(day_digits EQUAL 1)
        set(day "0${day}")
      endif()
      if(month_number LESS 10)
        set(month_number "0${month_number}")
      endif()
      set(SNOWMAN_RELEASE_DAY "${CMAKE_MATCH_4}-${month_number}-${day}")
      seconds_of_date(SNOWMAN_SOURCE_DATE)
    endif()
    string(APPEND rpm_changelog "* ${CMAKE_MATCH_1} ${CMAKE_MATCH_3} ${CMAKE_MATCH_2} "
           "${CMAKE_MATCH_4} ${who} - ${entry_version}-1\n${entry_lines}\n")
  elseif(line MATCHES "^  \\* (.*)$")
    string(APPEND entry_lines "- ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^    (.*)$")
    string(APPEND entry_lines "  ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(NOT DEFINED SNOWMAN_SOURCE_DATE)
  message(FATAL_ERROR "packaging/changelog.in has no entry")
endif()
set(SNOWMAN_RPM_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/rpm-changelog)
file(WRITE ${SNOWMAN_RPM_CHANGELOG} "${rpm_changelog}")
