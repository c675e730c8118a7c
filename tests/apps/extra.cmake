# The demo session runs the program itself.
add_dependencies(${TEST_TARGET} tonkle)
target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_BINARY="$<TARGET_FILE:tonkle>")
