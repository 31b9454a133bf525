# Runs the data check on damaged copies of the sample data and expects it to fail, naming
# what was removed: the object OBJECT of layout LAYOUT, then the picture REMOVED_FILE.
file(REMOVE_RECURSE "${OUT}")
function(expect_failure what needle)
  execute_process(COMMAND "${COMPILER}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE complained)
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
