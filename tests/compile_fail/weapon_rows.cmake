# A weapon is one row: a row that leaves out its icon or its model, or an icon with no grip,
# must stop the build rather than draw nothing or some other weapon's shape. Each case compiles
# a copy of the real weapons.h with one such slip and expects the table's own message; the
# untouched copy must compile, or the refusals would prove nothing.
#   cmake -DCXX=compiler -DSRC=source-dir -DWORK=scratch-dir -P weapon_rows.cmake
file(REMOVE_RECURSE ${WORK})

function(compile_case name header want)
  set(dir ${WORK}/${name})
  file(WRITE ${dir}/data/weapons.h "${header}")
  file(WRITE ${dir}/check.cpp "#include \"data/weapons.h\"\n")
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -Wall -I${dir} -I${SRC}/src ${dir}/check.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(want STREQUAL "")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: the untouched header does not compile:\n${o}${e}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${name}: compiled, but it should have stopped with \"${want}\"")
  elseif(NOT "${o}${e}" MATCHES "${want}")
    message(FATAL_ERROR "${name}: refused, but not with \"${want}\":\n${o}${e}")
  else()
    message(STATUS "${name}: refused as it should be")
  endif()
endfunction()

file(READ ${SRC}/src/data/weapons.h h)
set(icon "detail::staffIcon({detail::disc(0.64f, 0, 0.26f)})")
# The first staff's row as a row was written before rows held looks: colour and nothing more.
string(REPLACE "${icon}, detail::staff(1)}" "}" h_bare "${h}")
string(REPLACE "${icon}" "eng::IconShape(detail::kGripStaff, {detail::disc(0.64f, 0, 0.26f)})"
       h_no_grip "${h}")
string(REPLACE "detail::staff(1)}" "{}}" h_no_model "${h}")
if(h_bare STREQUAL h OR h_no_grip STREQUAL h OR h_no_model STREQUAL h)
  message(FATAL_ERROR "weapons.h changed shape: this check's edits no longer apply")
endif()

set(want "each needs an icon \\(a head and a grip\\) and a model")
compile_case(untouched "${h}" "")
compile_case(row-without-looks "${h_bare}" "${want}")
compile_case(icon-without-grip "${h_no_grip}" "${want}")
compile_case(model-without-parts "${h_no_model}" "${want}")
