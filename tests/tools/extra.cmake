# The content test reads what contentgen makes, so the content is built first.
add_dependencies(${TEST_TARGET} generated_content)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_GENERATED_DIR="${TONKLE_GENERATED_DIR}")
target_link_libraries(${TEST_TARGET} PRIVATE nlohmann_json::nlohmann_json)
# The analytics collector's store and routes.
target_link_libraries(${TEST_TARGET} PRIVATE analytics_collector_lib)
# push-send is run against a messaging control the test starts.
add_dependencies(${TEST_TARGET} push-send)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_PUSH_SEND="$<TARGET_FILE:push-send>")
# web-serve: its folder's routes in process, and the program for the line it prints.
target_link_libraries(${TEST_TARGET} PRIVATE web_serve_lib)
add_dependencies(${TEST_TARGET} web-serve)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_WEB_SERVE="$<TARGET_FILE:web-serve>")
