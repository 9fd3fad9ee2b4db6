# One helper for every library target, so a new folder is a three-line CMakeLists.
#
#   roadside_add_library(NAME roadside_physics LIBS roadside_core Bullet::Dynamics)
#
# builds every .cpp of the calling folder into a static library that links only what it names.
function(roadside_add_library)
  cmake_parse_arguments(ARG "" "NAME" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${ARG_NAME} STATIC ${sources})
  target_include_directories(${ARG_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
