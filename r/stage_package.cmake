# Puts the R package folder together: cmake -DLIST=FILE -DDESTINATION=DIR -P stage_package.cmake
# FILE holds one "source|path in the package" a line. DIR is made anew, so a file dropped from
# the package does not linger in it.
file(STRINGS "${LIST}" copies)
file(REMOVE_RECURSE "${DESTINATION}")
foreach(copy IN LISTS copies)
  string(REGEX REPLACE "\\|.*" "" from "${copy}")
  string(REGEX REPLACE "^[^|]*\\|" "" to "${copy}")
  get_filename_component(to_dir "${DESTINATION}/${to}" DIRECTORY)
  file(MAKE_DIRECTORY "${to_dir}")
  file(COPY_FILE "${from}" "${DESTINATION}/${to}")
endforeach()
# configure and cleanup are scripts R runs.
foreach(script configure cleanup)
  if(EXISTS "${DESTINATION}/${script}")
    file(CHMOD "${DESTINATION}/${script}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
