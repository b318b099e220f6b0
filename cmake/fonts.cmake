# The UI font cut down to the glyphs the game can draw: tools/fonts/drawn_text.py reads every
# string literal of src/ at build time, and fonttools' pyftsubset keeps those characters of
# Debian's DejaVu files with their hinting and the legacy kerning table: the page's text renderer
# (FreeType without a shaper) draws and kerns by those alone, so a text draws exactly as from the
# whole font; the layout tables, which only a shaper reads, are dropped. relic_font_subsets(DIR) makes target relic-fonts:
# DIR/DejaVuSans.ttf, DIR/DejaVuSans-Bold.ttf, and DIR/drawn-strings.txt (each line of each
# literal) and DIR/drawn-glyphs.txt (their characters), which the glyph test reads.
set(RELIC_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
find_program(RELIC_PYFTSUBSET pyftsubset)
find_program(RELIC_PYTHON3 NAMES python3 REQUIRED)

function(relic_font_subsets dir)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  set(_script ${CMAKE_SOURCE_DIR}/tools/fonts/drawn_text.py)
  set(_commands COMMAND ${RELIC_PYTHON3} ${_script} ${dir}/drawn-strings.txt ${dir}/drawn-glyphs.txt
                        ${CMAKE_SOURCE_DIR}/src)
  set(_fonts "")
  foreach(face DejaVuSans DejaVuSans-Bold)
    list(APPEND _commands COMMAND ${RELIC_PYFTSUBSET} ${RELIC_DEJAVU_DIR}/${face}.ttf
         --text-file=${dir}/drawn-glyphs.txt --legacy-kern --layout-features= --drop-tables+=MATH
         --output-file=${dir}/${face}.ttf)
    list(APPEND _fonts ${dir}/${face}.ttf)
  endforeach()
  add_custom_command(OUTPUT ${_fonts} ${dir}/drawn-strings.txt ${dir}/drawn-glyphs.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir} ${_commands}
    DEPENDS ${_script} ${_sources} ${RELIC_DEJAVU_DIR}/DejaVuSans.ttf
            ${RELIC_DEJAVU_DIR}/DejaVuSans-Bold.ttf
    COMMENT "Cutting the UI font down to the glyphs the game draws" VERBATIM)
  add_custom_target(relic-fonts DEPENDS ${_fonts})
endfunction()
