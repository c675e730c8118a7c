# The property tests draw their schedules with rapidcheck. The sanitizer builds run fewer of them.
target_link_libraries(${TEST_TARGET} PRIVATE rapidcheck rapidcheck_gtest)
if(TONKLE_SANITIZE STREQUAL "")
  target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_PROPERTY_SCHEDULES=25000)
else()
  target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_PROPERTY_SCHEDULES=2000)
endif()
# The ad manager's schedules, over all of its shards.
if(TONKLE_SANITIZE STREQUAL "")
  target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_MANAGER_PROPERTY_SCHEDULES=100000)
else()
  target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_MANAGER_PROPERTY_SCHEDULES=2000)
endif()
