# The launcher executable and its console twin: the same code, the same resources, only the
# PE subsystem differs.
set(TOVRA_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")

foreach(variant IN ITEMS gui console)
  if(variant STREQUAL "gui")
    set(TOVRA_EXE_NAME tovra-launcher)
    set(_subsystem -mwindows)
  else()
    set(TOVRA_EXE_NAME tovra-launcher-console)
    set(_subsystem -mconsole)
  endif()
  set(_generated ${CMAKE_CURRENT_BINARY_DIR}/${TOVRA_EXE_NAME})
  configure_file(${CMAKE_SOURCE_DIR}/launcher/resources/launcher.manifest.in
                 ${_generated}.manifest @ONLY)
  set(TOVRA_MANIFEST_PATH ${_generated}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/launcher/resources/launcher.rc.in ${_generated}.rc @ONLY)

  add_executable(${TOVRA_EXE_NAME} ${CMAKE_SOURCE_DIR}/launcher/main.cpp ${_generated}.rc)
  target_compile_options(${TOVRA_EXE_NAME} PRIVATE ${TOVRA_WARNINGS})
  target_link_options(${TOVRA_EXE_NAME} PRIVATE ${_subsystem})
  target_link_libraries(${TOVRA_EXE_NAME} PRIVATE tovra_app)
endforeach()
