# The Ogg Vorbis tests encode their own small stream with libvorbisenc (Debian: libvorbis-dev);
# without it they are skipped.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TONKLE_VORBISENC QUIET IMPORTED_TARGET vorbisenc vorbis ogg)
endif()
if(TONKLE_VORBISENC_FOUND)
  target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::TONKLE_VORBISENC)
  target_compile_definitions(${TEST_TARGET} PRIVATE TONKLE_HAVE_VORBISENC=1)
endif()
