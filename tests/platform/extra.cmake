# The analytics collector's store and routes, run on loopback by the analytics simulators' tests.
target_link_libraries(${TEST_TARGET} PRIVATE analytics_collector_lib)
