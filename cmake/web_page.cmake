# The page: the program as relic-skirmish.js + .wasm, the fonts in relic-skirmish.data, and the
# page's own files beside them.
set(_fonts /usr/share/fonts/truetype/dejavu)
target_link_options(relic-skirmish PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_relic_status,_relic_active,_relic_center,_relic_take_frame_times,_relic_recording"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS"
  --js-library ${CMAKE_SOURCE_DIR}/web/library_deps.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=relic_page_deps
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@${_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@${_fonts}/DejaVuSans-Bold.ttf")
set_target_properties(relic-skirmish PROPERTIES SUFFIX ".js")
foreach(f IN ITEMS index.html page.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
endforeach()
