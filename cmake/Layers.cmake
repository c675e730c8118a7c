# The build in layers: each layer is a library whose headers only the targets that link it can
# see. A layer's folders are exposed through links to its headers under <build>/include/<layer>/,
# and no target has the source root on its include path, so an include that runs up the layers
# (or into a layer that was not linked) fails to build with "No such file or directory".
#
#   tonkle_layer(<target> ROOT <dir> FOLDERS <folder>... [LINKS <target>...])
#
# <folder>s are relative to ROOT and name the include prefix ("engine/world" under the source
# root, "core" under src/). Each folder's *.cpp files are the layer's sources; subfolders are not
# included, so a subfolder belongs to the layer that names it.
function(tonkle_layer target)
  cmake_parse_arguments(ARG "" "ROOT" "FOLDERS;LINKS" ${ARGN})
  set(stage ${CMAKE_BINARY_DIR}/include/${target})
  set(sources "")
  foreach(folder ${ARG_FOLDERS})
    file(GLOB cpp CONFIGURE_DEPENDS ${ARG_ROOT}/${folder}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${ARG_ROOT}/${folder}/*.h)
    list(APPEND sources ${cpp})
    file(MAKE_DIRECTORY ${stage}/${folder})
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${stage}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${stage})
  target_link_libraries(${target} PUBLIC tonkle_options ${ARG_LINKS})
endfunction()
