# The leak-report build (ORVEL_LEAK_REPORT, never with the sanitizers): a program with an
# injected leak and the game itself write "mem_leaks.txt" at exit through the allocation hooks.
if(ORVEL_LEAK_REPORT)
  add_executable(leak_report_program ${CMAKE_CURRENT_SOURCE_DIR}/leakreport/LeakReportProgram.cpp
                                     ${CMAKE_SOURCE_DIR}/engine/debug/LeakHooks.cpp)
  target_link_libraries(leak_report_program PRIVATE engine platform)
  orvel_warnings(leak_report_program)
  # The game works in its own folder, so its report is written there.
  add_test(NAME e2e_leak_report
           COMMAND ${CMAKE_COMMAND}
                   -DLEAKER=$<TARGET_FILE:leak_report_program>
                   -DGAME=$<TARGET_FILE:orvel>
                   -DWORK_DIR=${CMAKE_BINARY_DIR}/e2e/leak_report
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/e2e/scripts/RunLeakReport.cmake)
  set_tests_properties(e2e_leak_report PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
