# CPack runs this file (CPACK_POST_BUILD_SCRIPTS of the ZIP generator) on the
# DOS and OS/2 archives it has made, before it copies them to the packages
# folder. When an archive's description (<stem>.LSM) gives the archive's size
# on its Primary-site lines ("                25k QUIB16.ZIP"), that size is
# made true: the archive is unpacked, the size written into the description,
# and the archive packed again, until the size it gives is the size it has.
# Sizes are in kilobytes of 1024 bytes, rounded up. A description without a
# size line (no home page was set) leaves the archive as CPack made it.
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${archive} NAME)
  string(REPLACE "." "\\." name_pattern ${name})
  # file(READ) leaves out the carriage returns: the lines end with "\n" here.
  set(size_line "\n( +)[0-9]+k ${name_pattern}\n")
  set(work ${archive}.unpacked)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${work}
                  RESULT_VARIABLE result)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE entries
                  RESULT_VARIABLE listed)
  if(NOT result EQUAL 0 OR NOT listed EQUAL 0)
    message(FATAL_ERROR "${archive} cannot be unpacked: ${result} ${listed}")
  endif()
  string(REGEX REPLACE "\n$" "" entries "${entries}")
  string(REPLACE "\n" ";" entries "${entries}")
  file(GLOB description ${work}/*.LSM)
  set(text "")
  if(description)
    file(READ ${description} text)
  endif()
  if(NOT text MATCHES "${size_line}")
    file(REMOVE_RECURSE ${work})
    continue()
  endif()
  # A new size changes the description by a character or two and so the
  # archive by as little: the second or third round finds it stable.
  set(stable FALSE)
  foreach(round RANGE 1 5)
    file(SIZE ${archive} bytes)
    math(EXPR kilobytes "(${bytes} + 1023) / 1024")
    string(REGEX REPLACE "${size_line}" "\n\\1${kilobytes}k ${name}\n" new_text "${text}")
    if(new_text STREQUAL text)
      set(stable TRUE)
      break()
    endif()
    set(text "${new_text}")
    string(REPLACE "\n" "\r\n" dos_text "${text}")
    file(WRITE ${description} "${dos_text}")
    file(REMOVE ${archive})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip -- ${entries}
                    WORKING_DIRECTORY ${work} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${archive} could not be packed again: ${result}")
    endif()
  endforeach()
  if(NOT stable)
    message(FATAL_ERROR "${archive}: the size in ${description} does not settle")
  endif()
  file(REMOVE_RECURSE ${work})
endforeach()
