# velmora_header_check(<target> ROOTS <include folders...> LINKS <targets...>)
#
# Compiles every header under the include folders on its own: one generated
# source per header, which includes that header and nothing else. A header
# that compiles only after whatever its includers happened to include first
# stops the build. The target links the libraries whose include folders and
# definitions the headers need; each source is its own unit even in a unity
# build.
function(velmora_header_check target)
  cmake_parse_arguments(P "" "" "ROOTS;LINKS" ${ARGN})
  set(sources)
  foreach(root IN LISTS P_ROOTS)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.hpp ${root}/*.h)
    foreach(header IN LISTS headers)
      set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}/${header}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "#include <${header}>\n" @ONLY)
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  foreach(link IN LISTS P_LINKS)
    if(TARGET ${link})
      target_link_libraries(${target} PRIVATE ${link})
    endif()
  endforeach()
endfunction()
