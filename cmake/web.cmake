# The browser build (Emscripten): the libraries come from scripts/web-deps.sh's folder, given as
# RELIC_WEB_DEPS, and stand in for the targets the desktop build finds on the system.
set(RELIC_WEB_DEPS "" CACHE PATH "Folder of the wasm libraries (scripts/web-deps.sh prints it)")
if(NOT EXISTS "${RELIC_WEB_DEPS}/.complete")
  message(FATAL_ERROR "RELIC_WEB_DEPS does not name a finished library folder; run scripts/web.sh")
endif()
set(_inc ${RELIC_WEB_DEPS}/include)
set(_lib ${RELIC_WEB_DEPS}/lib)

function(relic_web_target name)
  cmake_parse_arguments(T "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${T_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${T_LIBS}")
endfunction()

relic_web_target(glm::glm INCLUDES ${_inc})
relic_web_target(nlohmann_json::nlohmann_json INCLUDES ${_inc})
relic_web_target(SQLite::SQLite3 INCLUDES ${_inc} LIBS ${_lib}/libsqlite3.a)
relic_web_target(Threads::Threads)
relic_web_target(PNG::PNG INCLUDES ${_inc} LIBS "${_lib}/libpng.a;${_lib}/libz.a")
# WebGL 2 comes with the compiler's own library; the link options below ask for it.
relic_web_target(OpenGL::GL)
relic_web_target(PkgConfig::SDL2 INCLUDES "${_inc};${_inc}/SDL2"
  LIBS "${_lib}/libSDL2_ttf.a;${_lib}/libfreetype.a;${_lib}/libz.a;${_lib}/libSDL2.a")
set(SDL2_FOUND ON)
set(OPENGL_FOUND ON)
set(PNG_FOUND ON)

# Exceptions are off by default in the compiler and a throw would end the program.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
