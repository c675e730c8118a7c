# The desktop host on SDL's dummy video and audio drivers.
target_link_libraries(${TEST_TARGET} PRIVATE engine_host_sdl)
