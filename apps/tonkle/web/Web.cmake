# The page: build/<preset>/apps/tonkle/web/ holds index.html and tonkle-page.js (ours), tonkle.js,
# tonkle.wasm and tonkle.worker.js (emcc's), and tonkle.data, the files the game reads, packed
# with --preload-file: content/ as /content, the generated sounds and pictures as /generated and
# the interface's font at its desktop path.
set(web_page_dir ${CMAKE_CURRENT_BINARY_DIR}/web)
# emcc cannot run contentgen: the sounds and pictures come from a native build's folder.
set(TONKLE_WEB_GENERATED_DIR "${CMAKE_SOURCE_DIR}/build/release/generated" CACHE PATH
  "The generated content (tools/contentgen's output folder of a native build) packed into the page")
set(TONKLE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
  "The interface's font, packed at the same path")
# Threads the game starts (the engine's worker, the simulated SDKs' twelve threads and the four
# analytics outboxes' writers: 17, counted in the browser on the home and play screens) and a few
# to spare. A browser starts a new worker only once the main
# thread has returned to its event loop, so every thread must find one waiting in the pool.
set(TONKLE_WEB_THREADS 24 CACHE STRING "Web workers started with the page (PTHREAD_POOL_SIZE)")

if(NOT EXISTS "${TONKLE_WEB_GENERATED_DIR}/Resources")
  message(WARNING "No generated content in ${TONKLE_WEB_GENERATED_DIR}: build a native preset first "
                  "(cmake --build --preset release --target generated_content) or set TONKLE_WEB_GENERATED_DIR")
endif()

add_executable(tonkle web/WebMain.cpp ${game_sources})
target_include_directories(tonkle PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tonkle PRIVATE tonkle_game platform_sim platform_sim_overlay engine_host_web CLI11::CLI11)
set_target_properties(tonkle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_page_dir} SUFFIX ".js")
set(page_library ${CMAKE_CURRENT_SOURCE_DIR}/web/library_tonkle_page.js)
target_link_options(tonkle PRIVATE
  -pthread
  -sPTHREAD_POOL_SIZE=${TONKLE_WEB_THREADS}
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=134217728
  -sFETCH=1
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web,worker
  # SDL's emscripten audio calls these from its inline JavaScript without declaring them; read
  # from a file, since a shell would take their $ for its own.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/sdl-js-functions.json
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[\"FS\"]"
  "SHELL:--js-library ${page_library}"
  "SHELL:--preload-file ${TONKLE_CONTENT_DIR}@/content"
  "SHELL:--preload-file ${TONKLE_WEB_GENERATED_DIR}/Resources@/generated/Resources"
  "SHELL:--preload-file ${TONKLE_WEB_FONT}@${TONKLE_WEB_FONT}")
set_property(TARGET tonkle APPEND PROPERTY LINK_DEPENDS ${page_library})
if(EXISTS "${TONKLE_WEB_GENERATED_DIR}/contentgen.stamp")
  # New content from the native build packs anew.
  set_property(TARGET tonkle APPEND PROPERTY LINK_DEPENDS ${TONKLE_WEB_GENERATED_DIR}/contentgen.stamp)
endif()

foreach(page_file index.html tonkle-page.js)
  add_custom_command(
    OUTPUT ${web_page_dir}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/web/${page_file}
            ${web_page_dir}/${page_file}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/${page_file}
    VERBATIM)
  list(APPEND page_files ${web_page_dir}/${page_file})
endforeach()
add_custom_target(tonkle_page ALL DEPENDS ${page_files})
add_dependencies(tonkle tonkle_page)
