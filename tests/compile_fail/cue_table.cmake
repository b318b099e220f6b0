# A cue is one enum entry, one row of the cue table and one sound: forgetting the row or the
# sound, or giving a row an empty or repeated name, must stop the build. Each case compiles a
# copy of the real sources with one such slip and expects the compiler to refuse it with the
# table's own message (so a failure for any other reason does not pass); the untouched copy
# must compile, or the refusals would prove nothing.
#   cmake -DCXX=compiler -DSRC=source-dir -DWORK=scratch-dir -P cue_table.cmake
file(REMOVE_RECURSE ${WORK})

function(compile_case name files cue_h cue_cpp synth_cpp want)
  set(dir ${WORK}/${name})
  file(WRITE ${dir}/platform/core/cue.h "${cue_h}")
  file(WRITE ${dir}/platform/core/cue.cpp "${cue_cpp}")
  file(WRITE ${dir}/render/synth.cpp "${synth_cpp}")
  set(out "")
  set(ok TRUE)
  foreach(f ${files})
    execute_process(
      COMMAND ${CXX} -std=c++20 -fsyntax-only -Wall -Werror=switch -I${dir} -I${SRC}/src ${dir}/${f}
      RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
    string(APPEND out "${o}${e}")
    if(NOT rc EQUAL 0)
      set(ok FALSE)
    endif()
  endforeach()
  if(want STREQUAL "")
    if(NOT ok)
      message(FATAL_ERROR "${name}: the untouched sources do not compile:\n${out}")
    endif()
  elseif(ok)
    message(FATAL_ERROR "${name}: compiled, but it should have stopped with \"${want}\"")
  elseif(NOT out MATCHES "${want}")
    message(FATAL_ERROR "${name}: refused, but not with \"${want}\":\n${out}")
  else()
    message(STATUS "${name}: refused as it should be")
  endif()
endfunction()

file(READ ${SRC}/src/platform/core/cue.h h)
file(READ ${SRC}/src/platform/core/cue.cpp c)
file(READ ${SRC}/src/render/synth.cpp s)
string(REPLACE "  Count\n" "  Sold,\n  Count\n" h_extra "${h}")
string(REPLACE "\"swing\"" "\"hit\"" c_dup "${c}")
string(REPLACE "\"swing\"" "\"\"" c_empty "${c}")
# The new cue's row, last in the table, so that only the sound is missing.
string(REPLACE "0},\n};\nconstexpr size_t kCueCount" "0},\n    {Cue::Sold, \"sold\", 0},\n};\nconstexpr size_t kCueCount"
       c_row "${c}")
if(h_extra STREQUAL h OR c_dup STREQUAL c OR c_empty STREQUAL c OR c_row STREQUAL c)
  message(FATAL_ERROR "the sources changed shape: this check's edits no longer apply")
endif()

compile_case(untouched "platform/core/cue.cpp;render/synth.cpp" "${h}" "${c}" "${s}" "")
compile_case(cue-without-row platform/core/cue.cpp "${h_extra}" "${c}" "${s}" "every cue needs exactly one row")
compile_case(cue-without-sound render/synth.cpp "${h_extra}" "${c_row}" "${s}" "Sold.* not handled in switch")
compile_case(repeated-name platform/core/cue.cpp "${h}" "${c_dup}" "${s}" "two cues share a name")
compile_case(empty-name platform/core/cue.cpp "${h}" "${c_empty}" "${s}" "a cue needs a name")
