# Runs the data check on damaged copies of the sample data and expects it to fail, naming
# what was removed: the object OBJECT of layout LAYOUT, then the picture REMOVED_FILE; then on a
# copy whose text LONG_TEXT, shown by LONG_OBJECT of LONG_LAYOUT, is 200 characters long.
file(REMOVE_RECURSE "${OUT}")
function(expect_failure what needle)
  execute_process(COMMAND "${COMPILER}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE complained
                  TIMEOUT 300)
  message("${what}:\n${complained}")
  if(result EQUAL 0)
    message(FATAL_ERROR "the check passed on data with ${what}")
  endif()
  string(FIND "${complained}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name ${what} (looked for: ${needle})")
  endif()
endfunction()

# The sources with the object's element taken out (a self-closing element).
file(COPY "${SOURCE}/" DESTINATION "${OUT}/source")
set(layout "${OUT}/source/layouts/${LAYOUT}.xml")
file(READ "${layout}" text)
string(REGEX REPLACE "<node name=\"${OBJECT}\"[^>]*/>" "" damaged "${text}")
if(damaged STREQUAL text)
  message(FATAL_ERROR "no element <node name=\"${OBJECT}\" .../> in ${LAYOUT}.xml")
endif()
file(WRITE "${layout}" "${damaged}")
expect_failure("a removed object" "layout \"${LAYOUT}\" has no object \"${OBJECT}\"" --source "${OUT}/source"
               --root "${ROOT}" --check)

# The data folder with one picture taken out.
file(COPY "${ROOT}/data" DESTINATION "${OUT}/root")
file(REMOVE "${OUT}/root/${REMOVED_FILE}")
expect_failure("a removed picture" "${REMOVED_FILE}" --source "${SOURCE}" --root "${OUT}/root" --check)

# The sources with a label of 200 characters: it wraps to many lines, taller than its button.
file(REMOVE_RECURSE "${OUT}/source")
file(COPY "${SOURCE}/" DESTINATION "${OUT}/source")
string(REPEAT "Play " 40 long)
file(GLOB texts "${OUT}/source/texts/*.txt")
set(replaced FALSE)
foreach(file ${texts})
  file(READ "${file}" text)
  string(REGEX REPLACE "(^|\n)${LONG_TEXT}\t[^\n]*" "\\1${LONG_TEXT}\t${long}" damaged "${text}")
  if(NOT damaged STREQUAL text)
    file(WRITE "${file}" "${damaged}")
    set(replaced TRUE)
  endif()
endforeach()
if(NOT replaced)
  message(FATAL_ERROR "no text ${LONG_TEXT} in the sources")
endif()
expect_failure("a label of 200 characters"
               "text \"${LONG_TEXT}\" does not fit object \"${LONG_OBJECT}\" of layout \"${LONG_LAYOUT}\""
               --source "${OUT}/source" --root "${ROOT}" --check)
