# Screens drawn off-screen with the SDL renderer, and the desktop host on the dummy video driver.
target_link_libraries(${TEST_TARGET} PRIVATE engine_host_sdl)
# The simulators' overlay over the play screen.
target_link_libraries(${TEST_TARGET} PRIVATE platform_sim_overlay)
