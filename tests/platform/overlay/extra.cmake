# The overlay of the simulators, and the SDL renderer that draws its pictures off-screen.
target_link_libraries(${TEST_TARGET} PRIVATE platform_sim_overlay engine_host_sdl)
