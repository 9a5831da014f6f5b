# One library per layer. Code reaches a layer's headers as "<dir>/<file>.h";
# each library's include folder holds a link to its own source folder only,
# so a file sees the headers of exactly the layers its library links, and an
# include that reaches upwards fails to compile.
function(zafirek_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DIR" "SOURCES;USES;PRIVATE_USES")
  set(include_root ${PROJECT_BINARY_DIR}/layers/${target})
  get_filename_component(link_parent ${include_root}/${ARG_DIR} DIRECTORY)
  # Afresh each time: a link left from a layer's earlier folder would let it
  # see that folder still (the links themselves go, never what they point to).
  file(REMOVE_RECURSE ${include_root})
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${ARG_DIR} ${include_root}/${ARG_DIR} SYMBOLIC)
  if(ARG_SOURCES)
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${include_root})
    target_link_libraries(${target} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE_USES})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${include_root})
    target_link_libraries(${target} INTERFACE ${ARG_USES})
  endif()
endfunction()
