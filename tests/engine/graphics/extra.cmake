# The graphics layer's own test program links that layer and nothing above it, so a definition
# that sits in a higher layer shows up as a link error here.
add_executable(test_engine_graphics_layer_only ${CMAKE_CURRENT_LIST_DIR}/layer_only/material_layer_only.cpp)
target_link_libraries(test_engine_graphics_layer_only PRIVATE engine_graphics GTest::gtest GTest::gtest_main)
add_dependencies(${TEST_TARGET} test_engine_graphics_layer_only)
gtest_discover_tests(test_engine_graphics_layer_only DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS "engine/graphics" TIMEOUT 300)
