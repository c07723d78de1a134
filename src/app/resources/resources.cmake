# Tovaki.exe's resources. The version resource and the manifest carry the one
# version number of project(); both are filled in beside the build's objects,
# where windres finds them through the resource script's include folder.
set(tovaki_resources ${CMAKE_CURRENT_BINARY_DIR}/resources)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${tovaki_resources}/version.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Tovaki.manifest.in ${tovaki_resources}/Tovaki.manifest @ONLY)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Tovaki.rc PROPERTIES
    INCLUDE_DIRECTORIES ${tovaki_resources}
    # windres leaves the build no list of what the script read.
    OBJECT_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Tovaki.ico;${tovaki_resources}/Tovaki.manifest;${tovaki_resources}/version.h")
