# The fonts the program carries, generated at build time from Debian's font packages
# (console-setup-linux for the VGA bitmap fonts, hershey-fonts-data for the stroke fonts)
# into ${CMAKE_BINARY_DIR}/generated. Sets QUORVIX_FONT_SOURCES to the generated sources.

set(QUORVIX_CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH
  "Folder of the console fonts (Debian package console-setup-linux)")
set(QUORVIX_HERSHEY_FONT_DIR /usr/share/hershey-fonts CACHE PATH
  "Folder of the Hershey stroke fonts (Debian package hershey-fonts-data)")

set(_font_psf_sources
  ${QUORVIX_CONSOLE_FONT_DIR}/Uni2-VGA8.psf.gz
  ${QUORVIX_CONSOLE_FONT_DIR}/Uni2-VGA16.psf.gz)
set(_font_jhf_sources)
foreach(_name rowmant rowmans futural gothiceng greeks greekc)
  list(APPEND _font_jhf_sources ${QUORVIX_HERSHEY_FONT_DIR}/${_name}.jhf)
endforeach()

function(_quorvix_require_font_files package)
  foreach(_file ${ARGN})
    if(NOT EXISTS ${_file})
      message(FATAL_ERROR "Font file ${_file} is missing: install the Debian package "
        "${package} (scripts/install-deps.sh installs every package the build needs).")
    endif()
  endforeach()
endfunction()
_quorvix_require_font_files(console-setup-linux ${_font_psf_sources})
_quorvix_require_font_files(hershey-fonts-data ${_font_jhf_sources})

find_program(QUORVIX_GZIP gzip)
if(NOT QUORVIX_GZIP)
  message(FATAL_ERROR "gzip is missing: install the Debian package gzip "
    "(scripts/install-deps.sh installs every package the build needs).")
endif()

add_executable(fontgen ${CMAKE_SOURCE_DIR}/tools/fontgen/fontgen.cpp
  ${CMAKE_SOURCE_DIR}/src/text/cp437.cpp)
target_include_directories(fontgen PRIVATE ${CMAKE_SOURCE_DIR}/src)

set(_font_dir ${CMAKE_BINARY_DIR}/generated)
set(_font_work ${_font_dir}/fontgen)
file(MAKE_DIRECTORY ${_font_work})

set(_font_psf_files)
foreach(_gz ${_font_psf_sources})
  get_filename_component(_stem ${_gz} NAME_WLE)  # Uni2-VGA8.psf
  set(_psf ${_font_work}/${_stem})
  add_custom_command(OUTPUT ${_psf}
    COMMAND sh -c "\"$1\" -dc \"$2\" > \"$3\"" sh ${QUORVIX_GZIP} ${_gz} ${_psf}
    DEPENDS ${_gz}
    COMMENT "Decompressing ${_stem}"
    VERBATIM)
  list(APPEND _font_psf_files ${_psf})
endforeach()

add_custom_command(OUTPUT ${_font_dir}/fonts_bitmap.cpp
  COMMAND fontgen bitmap ${_font_dir}/fonts_bitmap.cpp ${_font_psf_files}
  DEPENDS fontgen ${_font_psf_files}
  COMMENT "Generating the bitmap fonts"
  VERBATIM)
add_custom_command(OUTPUT ${_font_dir}/fonts_stroke.cpp
  COMMAND fontgen stroke ${_font_dir}/fonts_stroke.cpp ${QUORVIX_HERSHEY_FONT_DIR}
  DEPENDS fontgen ${_font_jhf_sources}
  COMMENT "Generating the stroke fonts"
  VERBATIM)

set(QUORVIX_FONT_SOURCES ${_font_dir}/fonts_bitmap.cpp ${_font_dir}/fonts_stroke.cpp)
