# The page: the program as relic-skirmish.js + .wasm, the fonts in relic-skirmish.data, and the
# page's own files beside them (index.html, page.js, the manifest, the icons, sw.js). The glue is
# a module factory, createRelicSkirmish(): the page reaches the program only through the object
# it makes it on, and the glue leaves no other global behind.
include(${CMAKE_SOURCE_DIR}/cmake/fonts.cmake)
if(NOT RELIC_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset (Debian's fonttools) cuts the page's fonts: scripts/install-deps.sh --web")
endif()
relic_font_subsets(${CMAKE_BINARY_DIR}/fonts)
add_dependencies(relic-skirmish relic-fonts)
# The program finds the font where Debian puts it, in the page as on the desktop.
set(_fonts ${CMAKE_BINARY_DIR}/fonts)
set_property(TARGET relic-skirmish APPEND PROPERTY LINK_DEPENDS
             ${_fonts}/DejaVuSans.ttf ${_fonts}/DejaVuSans-Bold.ttf)
target_link_options(relic-skirmish PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The renderer keeps to WebGL 2's core and asks for its one extension itself.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sMODULARIZE=1 -sEXPORT_NAME=createRelicSkirmish
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_relic_status,_relic_active,_relic_center,_relic_box,_relic_take_frame_times,_relic_recording"
  "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,addRunDependency,removeRunDependency"
  --js-library ${CMAKE_SOURCE_DIR}/web/library_deps.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=relic_page_deps
  "SHELL:--preload-file ${_fonts}/DejaVuSans.ttf@${RELIC_DEJAVU_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${_fonts}/DejaVuSans-Bold.ttf@${RELIC_DEJAVU_DIR}/DejaVuSans-Bold.ttf")
set_target_properties(relic-skirmish PROPERTIES SUFFIX ".js")

# ---- the installable app: manifest, home-screen icons, service worker ----
# Colours from the game's palette, so the splash and the browser's bars match the game.
file(READ ${CMAKE_SOURCE_DIR}/src/data/palette.h _palette)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/data/palette.h)
function(relic_palette_hex name out)
  set(_n "([0-9.]+)f?")
  if(NOT _palette MATCHES "Color ${name}{${_n}, *${_n}, *${_n}, *${_n}}")
    message(FATAL_ERROR "src/data/palette.h spells no ${name}{r, g, b, a}")
  endif()
  set(_channels "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3}")
  set(_hex "#")
  foreach(c IN LISTS _channels)
    # math() knows only integers: the fraction to thousandths, rounded to a byte.
    string(REGEX MATCH "^([0-9]*)\\.?([0-9]*)" _ "${c}")
    set(_int "0${CMAKE_MATCH_1}")
    set(_frac "${CMAKE_MATCH_2}000")
    string(SUBSTRING "${_frac}" 0 3 _frac)
    math(EXPR _byte "((${_int} * 1000 + 1${_frac} - 1000) * 255 + 500) / 1000 + 256"
         OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${_byte}" 3 2 _byte)
    string(APPEND _hex "${_byte}")
  endforeach()
  set(${out} "${_hex}" PARENT_SCOPE)
endfunction()
relic_palette_hex(kAppTheme RELIC_WEB_THEME)
relic_palette_hex(kAppBackground RELIC_WEB_BACKGROUND)
file(READ ${CMAKE_SOURCE_DIR}/packaging/summary.txt _summary)
string(STRIP "${_summary}" _summary)
set(RELIC_WEB_DESCRIPTION "Relic Skirmish: ${_summary}")
configure_file(${CMAKE_SOURCE_DIR}/web/index.html.in ${CMAKE_BINARY_DIR}/index.html @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/manifest.webmanifest.in
               ${CMAKE_BINARY_DIR}/manifest.webmanifest @ONLY)

# The icons are drawn by the game's own icon tool, built for this machine (a program built
# here runs in a page, not at build time): scripts/web.sh builds it and names it.
set(RELIC_ICON_TOOL "" CACHE FILEPATH "relic-icon built for the build machine (scripts/web.sh)")
if(NOT EXISTS "${RELIC_ICON_TOOL}")
  message(FATAL_ERROR "RELIC_ICON_TOOL does not name the host's relic-icon; run scripts/web.sh")
endif()
set(_icons "")
foreach(icon IN ITEMS "192;icon-192.png;" "512;icon-512.png;" "512;icon-maskable-512.png;--maskable")
  list(GET icon 0 _size)
  list(GET icon 1 _file)
  list(GET icon 2 _flag)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${_file}
    COMMAND ${RELIC_ICON_TOOL} ${_flag} ${_size} ${CMAKE_BINARY_DIR}/${_file}
    DEPENDS ${RELIC_ICON_TOOL} COMMENT "Drawing the ${_file} home-screen icon" VERBATIM)
  list(APPEND _icons ${CMAKE_BINARY_DIR}/${_file})
endforeach()
# The build's name goes into the service worker and the page script once everything the page
# loads is there (cmake/web_stamp.cmake). `relic-web` (below) is the whole page.
set(RELIC_WEB_VERSION "${PROJECT_VERSION}" CACHE STRING "The version the browser build is named by")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/page.js
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DOUT=${CMAKE_BINARY_DIR}
          -DVERSION=${RELIC_WEB_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
  DEPENDS relic-skirmish ${_icons} ${CMAKE_BINARY_DIR}/index.html
          ${CMAKE_BINARY_DIR}/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/page.js
          ${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
  COMMENT "Naming the browser build" VERBATIM)

# Beside each file a server sends, its compressed copies: NAME.br (brotli at its best) and NAME.gz
# (zopfli, a smaller gzip any browser reads). scripts/web_serve.py sends the one the browser
# takes; the icons are PNGs, compressed already.
find_program(RELIC_BROTLI brotli REQUIRED)
find_program(RELIC_ZOPFLI zopfli REQUIRED)
set(_compressed "")
foreach(f IN ITEMS index.html page.js relic-skirmish.js relic-skirmish.wasm relic-skirmish.data sw.js
                   manifest.webmanifest)
  set(_f ${CMAKE_BINARY_DIR}/${f})
  add_custom_command(OUTPUT ${_f}.br ${_f}.gz
    # brotli gives the copy its file's mode (a web server must read it) and time (which the
    # touch moves on: a copy older than its file is a stale one to web_serve.py).
    COMMAND ${RELIC_BROTLI} --best --force --output=${_f}.br ${_f}
    COMMAND ${CMAKE_COMMAND} -E touch ${_f}.br
    COMMAND ${RELIC_ZOPFLI} --i5 ${_f}
    DEPENDS ${_f} relic-skirmish ${CMAKE_BINARY_DIR}/sw.js
    COMMENT "Compressing ${f}" VERBATIM)
  list(APPEND _compressed ${_f}.br ${_f}.gz)
endforeach()
add_custom_target(relic-web ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/page.js ${_compressed})
