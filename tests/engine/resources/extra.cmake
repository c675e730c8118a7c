# The crash writer: a child process that the durability test kills while it writes.
add_executable(prefs_crash_writer ${CMAKE_CURRENT_LIST_DIR}/child/prefs_crash_writer.cpp)
target_link_libraries(prefs_crash_writer PRIVATE engine_resources)
add_dependencies(${TEST_TARGET} prefs_crash_writer)
target_compile_definitions(${TEST_TARGET} PRIVATE PREFS_CRASH_WRITER="$<TARGET_FILE:prefs_crash_writer>")
