# Writes WHATSNEW.TXT of the DOS and OS/2 archives from the Debian changelog
# (packaging/changelog): every version, newest first, under a heading with
# its date, and its entries as the changelog words them. Lines end with
# CR LF.
#
#   cmake -DCHANGELOG=<file> -DOUTPUT=<file> -P whatsnew.cmake
#
# A changelog entry is "quib (<version>) <distribution>; urgency=<urgency>",
# its lines of changes (indented), and " -- <maintainer>  <date>" with the
# date as "Thu, 17 Dec 2026 00:00:00 +0000".
include(${CMAKE_CURRENT_LIST_DIR}/changelog_date.cmake)
file(READ ${CHANGELOG} changelog)
set(text "WHATSNEW.TXT - what changed in each version of Quib, newest first\n")
set(version "")
# Line by line, without lists: the lines hold semicolons.
while(NOT changelog STREQUAL "")
  string(FIND "${changelog}" "\n" end)
  if(end EQUAL -1)
    string(LENGTH "${changelog}" end)
  endif()
  string(SUBSTRING "${changelog}" 0 ${end} line)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${changelog}" ${end} -1 changelog)

  set(date "")
  if(line MATCHES "^ -- ")
    quib_changelog_date("${line}" date)
  endif()
  if(line MATCHES "^quib \\(([^)]+)\\)")
    set(version ${CMAKE_MATCH_1})
    set(changes "")
  elseif(NOT date STREQUAL "")
    if(version STREQUAL "")
      message(FATAL_ERROR "${CHANGELOG}: a trailer line without its entry: ${line}")
    endif()
    set(heading "Quib ${version}, released ${date}")
    string(LENGTH "${heading}" length)
    string(REPEAT "-" ${length} underline)
    # The changes without the empty lines around them.
    string(REGEX REPLACE "^\n+" "" changes "${changes}")
    string(REGEX REPLACE "\n+$" "" changes "${changes}")
    string(APPEND text "\n${heading}\n${underline}\n\n${changes}\n")
    set(version "")
  elseif(NOT version STREQUAL "")
    string(APPEND changes "${line}\n")
  endif()
endwhile()
if(NOT text MATCHES "\nQuib ")
  message(FATAL_ERROR "${CHANGELOG}: no entry found")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
