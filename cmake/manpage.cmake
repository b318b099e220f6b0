cmake_minimum_required(VERSION 3.20)
# Writes the manual page relic-skirmish.6 from the game's own --help text, so the two never
# disagree. Run as: cmake -DBINARY=... -DOUT=... -DSUMMARY=... -DDESCRIPTION=... -DVERSION=...
#                         -P manpage.cmake
execute_process(COMMAND ${BINARY} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${BINARY} --help failed (${rc})")
endif()

# Text for troff: backslashes doubled, minus signs and leading dots or quotes made literal.
function(roff out text)
  string(REPLACE "\\" "\\e" t "${text}")
  string(REPLACE "-" "\\-" t "${t}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" t "${t}")
  set(${out} "${t}" PARENT_SCOPE)
endfunction()
# An option or command line: the words in capitals are what the user fills in (italic), the
# rest is typed as it stands (bold).
# One word of a command line: capitals (and "options") are what the user fills in, in italic;
# the rest is typed as it stands, in bold. Alternatives joined by a bar are each formatted.
function(roff_word out word)
  string(REPLACE "|" ";" parts "${word}")
  set(r "")
  foreach(p IN LISTS parts)
    roff(e "${p}")
    if(r)
      string(APPEND r "|")
    endif()
    if(p MATCHES "^[A-Z]+$" OR p STREQUAL "options")
      string(APPEND r "\\fI${e}\\fR")
    elseif(NOT p STREQUAL "")
      string(APPEND r "\\fB${e}\\fR")
    endif()
  endforeach()
  set(${out} "${r}" PARENT_SCOPE)
endfunction()
function(roff_syntax out text)
  # Brackets become words of their own, kept out of the list syntax.
  string(REPLACE "[" " @LB@ " t "${text}")
  string(REPLACE "]" " @RB@ " t "${t}")
  string(REGEX MATCHALL "[^ ]+" words "${t}")
  set(r "")
  foreach(w IN LISTS words)
    if(w STREQUAL "@LB@")
      string(APPEND r " [")
    elseif(w STREQUAL "@RB@")
      string(APPEND r "]")
    elseif(w STREQUAL "|")
      string(APPEND r " |")
    else()
      roff_word(e "${w}")
      string(APPEND r " ${e}")
    endif()
  endforeach()
  string(REPLACE "[ " "[" r "${r}")
  string(STRIP "${r}" r)
  set(${out} "${r}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(synopsis "")
set(options "")
set(in_options OFF)
set(open_item OFF)
foreach(line IN LISTS lines)
  if(line MATCHES "^(usage:|      ) relic-skirmish(.*)$")
    string(STRIP "${CMAKE_MATCH_2}" args)
    roff_syntax(a "${args}")
    string(APPEND synopsis ".br\n\\fBrelic\\-skirmish\\fR ${a}\n")
  elseif(line MATCHES "^[a-z]+:$")
    set(in_options ON)
  elseif(in_options AND line MATCHES "^  ([^ ].*[^ ])   +([^ ].*)$")
    roff_syntax(o "${CMAKE_MATCH_1}")
    roff(d "${CMAKE_MATCH_2}")
    string(APPEND options ".TP\n${o}\n${d}\n")
  elseif(in_options AND line MATCHES "^   +([^ ].*)$")
    roff(d "${CMAKE_MATCH_1}")
    string(APPEND options "${d}\n")
  elseif(in_options AND line MATCHES "^  ([^ ].*)$")
    roff_syntax(o "${CMAKE_MATCH_1}")
    string(APPEND options ".TP\n${o}\n")
  endif()
endforeach()
string(REGEX REPLACE "^\\.br\n" "" synopsis "${synopsis}")

file(READ ${DESCRIPTION} desc)
string(STRIP "${desc}" desc)
roff(desc "${desc}")
string(REGEX REPLACE "\n\n+" "\n.PP\n" desc "${desc}")
roff(summary "${SUMMARY}")
roff(version "${VERSION}")

file(WRITE ${OUT} ".TH RELIC\\-SKIRMISH 6 \"\" \"relic\\-skirmish ${version}\" \"Games\"
.SH NAME
relic\\-skirmish \\- ${summary}
.SH SYNOPSIS
.nh
.ad l
${synopsis}.ad
.hy
.SH DESCRIPTION
${desc}
.PP
Without options the game opens in a window.
Click, touch or press the space bar to tap.
.PP
With \\fB\\-\\-headless \\-\\-script\\fR the game plays a scenario script, one command a line,
and stops at the first line that fails.
\\fBstore list\\fR prints every key of the progress store with its value,
\\fBstore get\\fR prints one value and \\fBstore set\\fR changes one.
.SH OPTIONS
${options}.SH FILES
.TP
\\fI$XDG_DATA_HOME/relic\\-skirmish/\\fR
The data folder: the progress store \\fIprogress.db\\fR and the analytics log
\\fIanalytics.jsonl\\fR.
Without \\fBXDG_DATA_HOME\\fR it is \\fI~/.local/share/relic\\-skirmish/\\fR;
\\fB\\-\\-data\\-dir\\fR chooses another.
.TP
\\fI/usr/share/fonts/truetype/dejavu/\\fR
The UI font, from the \\fBfonts\\-dejavu\\-core\\fR package.
.SH ENVIRONMENT
.TP
\\fBXDG_DATA_HOME\\fR
Where the data folder is made, when it is an absolute path.
.TP
\\fBHOME\\fR
Holds the data folder when \\fBXDG_DATA_HOME\\fR is not set.
.SH EXIT STATUS
0 when the game ended normally or every line of a script ran,
1 when a script line failed or the data folder cannot be used,
2 for a usage error.
")
