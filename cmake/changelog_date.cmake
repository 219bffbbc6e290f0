# quib_changelog_date(<line> <variable>): the date of a trailer line of
# packaging/changelog (" -- name <mail>  Thu, 17 Dec 2026 00:00:00 +0000")
# as YYYY-MM-DD; empty when the line holds no such date. Used at configure
# time (cmake/release.cmake) and by cmake/whatsnew.cmake.
function(quib_changelog_date line variable)
  set(${variable} "" PARENT_SCOPE)
  if(NOT line MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    return()
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND month_names ${CMAKE_MATCH_2} month)
  math(EXPR month "${month} + 1")
  string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
  string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
  set(${variable} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()
