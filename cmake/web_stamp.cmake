# Names the browser build and writes the two files that carry the name: the service worker
# (its cache is named after the build) and the page script (which reports it). The name is the
# version and a digest of everything the page loads, so a changed file is a new build even
# where the version stayed. The page script also gets the sizes of the program's files.
#   cmake -DSRC=web -DOUT=build-web -DVERSION=0.1.0 -P cmake/web_stamp.cmake
foreach(v SRC OUT VERSION)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "web_stamp.cmake needs -D${v}=...")
  endif()
endforeach()
set(_digests "")
foreach(f IN ITEMS ${OUT}/index.html ${OUT}/manifest.webmanifest ${OUT}/relic-skirmish.js
               ${OUT}/relic-skirmish.wasm ${OUT}/relic-skirmish.data ${OUT}/icon-192.png
               ${OUT}/icon-512.png ${OUT}/icon-maskable-512.png ${SRC}/page.js ${SRC}/sw.js.in)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "web_stamp.cmake: ${f} is missing")
  endif()
  file(SHA256 ${f} _d)
  string(APPEND _digests "${_d}\n")
endforeach()
string(SHA256 _all "${_digests}")
# The program's files' sizes, for the page's loading figure.
set(_sizes "")
foreach(f IN ITEMS relic-skirmish.js relic-skirmish.wasm relic-skirmish.data)
  file(SIZE ${OUT}/${f} _n)
  string(APPEND _sizes "${_sep}'${f}': ${_n}")
  set(_sep ", ")
endforeach()
set(RELIC_WEB_SIZES "{ ${_sizes} }")
string(SUBSTRING "${_all}" 0 12 _short)
set(RELIC_WEB_BUILD "${VERSION}-${_short}")
configure_file(${SRC}/sw.js.in ${OUT}/sw.js @ONLY)
configure_file(${SRC}/page.js ${OUT}/page.js @ONLY)
file(WRITE ${OUT}/build.txt "${RELIC_WEB_BUILD}\n")
