# The libraries of the web build. scripts/web-deps builds the C libraries with emcc into one prefix
# and copies the header-only ones there, so that emcc never reads /usr/include; this file imports
# them under the names the native build's packages give them, so the layers link the same targets
# on both builds.
set(web_deps_default "${CMAKE_SOURCE_DIR}/build/web-deps/prefix")
if(DEFINED ENV{TONKLE_WEB_DEPS} AND NOT "$ENV{TONKLE_WEB_DEPS}" STREQUAL "")
  set(web_deps_default "$ENV{TONKLE_WEB_DEPS}")
endif()
set(TONKLE_WEB_DEPS "${web_deps_default}" CACHE PATH "The prefix of the libraries built with emcc (scripts/web-deps)")
if(NOT EXISTS "${TONKLE_WEB_DEPS}/READY")
  message(FATAL_ERROR "The web libraries are not ready in ${TONKLE_WEB_DEPS} (no READY file): run scripts/web-deps, "
                      "or set TONKLE_WEB_DEPS to a complete prefix")
endif()
set(web_include "${TONKLE_WEB_DEPS}/include")
set(web_lib "${TONKLE_WEB_DEPS}/lib")

# tonkle_web_library(<target> <file in lib/> [LINKS <target>...] [INCLUDES <dir>...])
function(tonkle_web_library target file)
  cmake_parse_arguments(ARG "" "" "LINKS;INCLUDES" ${ARGN})
  if(NOT EXISTS "${web_lib}/${file}")
    message(FATAL_ERROR "${web_lib}/${file} is missing: run scripts/web-deps")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${web_lib}/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${web_include};${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LINKS}")
endfunction()

# tonkle_web_headers(<target> [DEFINES <definition>...] [LINKS <target>...])
function(tonkle_web_headers target)
  cmake_parse_arguments(ARG "" "" "DEFINES;LINKS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${web_include}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}"
    INTERFACE_LINK_LIBRARIES "${ARG_LINKS}")
endfunction()

# Every thread of the game is a web worker: emcc's -pthread on each compile and on the link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set_target_properties(Threads::Threads PROPERTIES INTERFACE_COMPILE_OPTIONS -pthread INTERFACE_LINK_OPTIONS -pthread)

tonkle_web_library(ZLIB::ZLIB libz.a)
tonkle_web_library(SQLite::SQLite3 libsqlite3.a)
tonkle_web_library(OpenSSL::Crypto libcrypto.a)
tonkle_web_library(PNG::PNG libpng16.a LINKS ZLIB::ZLIB)
tonkle_web_library(SDL2::SDL2 libSDL2.a INCLUDES "${web_include}/SDL2")
tonkle_web_library(SDL2_image::SDL2_image libSDL2_image.a LINKS SDL2::SDL2)
tonkle_web_library(freetype libfreetype.a INCLUDES "${web_include}/freetype2")
tonkle_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a LINKS SDL2::SDL2 freetype)

tonkle_web_headers(fmt::fmt DEFINES FMT_HEADER_ONLY)
tonkle_web_headers(spdlog::spdlog DEFINES SPDLOG_FMT_EXTERNAL LINKS fmt::fmt)
tonkle_web_headers(nlohmann_json::nlohmann_json)
tonkle_web_headers(CLI11::CLI11)
set(STB_INCLUDE_DIR "${web_include}" CACHE PATH "stb's headers (the prefix's copy)")
