# The demo session runs the program itself.
add_dependencies(${TEST_TARGET} tonkle)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_BINARY="$<TARGET_FILE:tonkle>")
# The crash test kills a small program that logs analytics events, and runs the collector.
add_executable(analytics_kill_driver ${CMAKE_CURRENT_LIST_DIR}/driver/analytics_kill_driver.cpp)
target_link_libraries(analytics_kill_driver PRIVATE tonkle_game platform_sim CLI11::CLI11)
add_dependencies(${TEST_TARGET} analytics_kill_driver analytics-collector)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_KILL_DRIVER="$<TARGET_FILE:analytics_kill_driver>"
  TONKLE_COLLECTOR="$<TARGET_FILE:analytics-collector>")
# A push is sent to the running game with push-send.
add_dependencies(${TEST_TARGET} push-send)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_PUSH_SEND="$<TARGET_FILE:push-send>")
