# The console drawn off-screen with the SDL renderer over the play screen.
target_link_libraries(${TEST_TARGET} PRIVATE engine_host_sdl)
