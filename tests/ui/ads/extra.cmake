# The ad test screen drawn off-screen with the SDL renderer.
target_link_libraries(${TEST_TARGET} PRIVATE engine_host_sdl)
