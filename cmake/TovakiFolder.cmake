# One static library per source folder, named tovaki_<folder>. A folder's
# headers are included as "<folder>/name.h", and only a target that links
# the folder's library can find them: each library publishes an include root
# of its own that holds nothing but a link named after the folder. So the
# arrows drawn by target_link_libraries are the only ones an include can
# follow, and a wrong include fails to compile.
#
#   tovaki_folder_library(SOURCES a.cpp b.cpp  USES tovaki_base  SYSTEM user32)
function(tovaki_folder_library)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SOURCES;USES;SYSTEM")
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(root "${PROJECT_BINARY_DIR}/include/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)

    add_library(tovaki_${folder} STATIC ${arg_SOURCES})
    target_include_directories(tovaki_${folder} PUBLIC "${root}")
    target_link_libraries(tovaki_${folder} PUBLIC ${arg_USES} ${arg_SYSTEM})
endfunction()
