# The program's layers, lowest first, each with the layers it uses: the one place that
# states them. Each folder under src/ is one layer and one library; a layer sees the headers
# of the layers it names here and of theirs, and no others (check_layers.cmake and the
# include roots of CMakeLists.txt hold it to that).
#
# The engine: no screen, keyboard or graphics. `quorvix fit` links only these.
#   platform          machine services: files, clock, printer port, faults, arithmetic,
#                     the command-line tables and their help
#   text              number and date formatting, fixed-width fields, CP437 text
#   state             the shared records: program state and options, data set, parameters
#   data              the data file readers (the screen's and the batch's full-precision
#                     table) and the fit point selection
#   model             built-in functions, formulas (the screen's and the batch's readers),
#                     parameter files, function choice
#   fit               chi-square, the four methods and Levenberg-Marquardt (in the table's
#                     packed space and a wide one), error analysis
#   report            final values and correlation report texts, their sinks
#   batch             `quorvix fit`: fits from the command line
# The screens and what shows them:
#   display           the 80x25 text console grid, the graphics canvas, fonts, screen dumps
#   paper             printer bytes as paper: PDF pages or PNG pictures of what a printer prints
#   pictures          the graphics page as sixel, kitty or block pictures, the PC's colours
#   sound             the speaker's tones through SDL audio
#   headless          scripted keys, a virtual clock and screen dumps instead of a terminal
#   terminal          the terminal frontend: ncurses text, terminal graphics, terminal keys
#   window            the SDL window frontend
#   ui                the text-mode toolkit: frames, status line, menus, field entry, help
#   graphics          graphics mode, world windows, axes and drawing primitives
#   hardcopy          the graphics screen dumped to a dot-matrix printer (its tests draw)
#   data_screens      READ DATA POINTS
#   function_screens  function choice, parameter editor and files, formula entry, SAVE
#   plots             the plot screens: data and fit, contours, minimised function, range
#   fit_screens       GO FIT, the iteration display, the fit run, the final values screen
#   program           start-up, main menu, options, log file, shell escape, quit
set(QUORVIX_LAYERS platform text state data model fit report batch display paper pictures
  sound headless terminal window ui graphics hardcopy data_screens function_screens plots
  fit_screens program)
set(QUORVIX_ENGINE_LAYERS platform text state data model fit report batch)

set(QUORVIX_DEPS_platform)
set(QUORVIX_DEPS_text platform)
set(QUORVIX_DEPS_state platform)
set(QUORVIX_DEPS_data state text)
set(QUORVIX_DEPS_model state text)
set(QUORVIX_DEPS_fit model data)
set(QUORVIX_DEPS_report fit)
set(QUORVIX_DEPS_batch report data)
set(QUORVIX_DEPS_display text)
set(QUORVIX_DEPS_paper display)
set(QUORVIX_DEPS_pictures display)
set(QUORVIX_DEPS_sound platform)
set(QUORVIX_DEPS_headless display)
set(QUORVIX_DEPS_terminal pictures sound)
set(QUORVIX_DEPS_window pictures sound)
set(QUORVIX_DEPS_ui display state)
set(QUORVIX_DEPS_graphics display state)
set(QUORVIX_DEPS_hardcopy graphics)
set(QUORVIX_DEPS_data_screens ui graphics data)
set(QUORVIX_DEPS_function_screens ui model)
set(QUORVIX_DEPS_plots function_screens graphics hardcopy report data)
set(QUORVIX_DEPS_fit_screens plots)
set(QUORVIX_DEPS_program fit_screens data_screens)

# Folders under tests/ that are no layer: shared test helpers and fixtures, and the tests
# that drive the whole program (headless key scripts, real terminals).
set(QUORVIX_TEST_FOLDERS support fixtures screen in_terminals)

# QUORVIX_SEES_<layer>: the layer and every layer it uses, directly or through others.
foreach(_layer ${QUORVIX_LAYERS})
  set(_sees ${_layer})
  foreach(_dep ${QUORVIX_DEPS_${_layer}})
    list(APPEND _sees ${QUORVIX_SEES_${_dep}})
  endforeach()
  list(REMOVE_DUPLICATES _sees)
  set(QUORVIX_SEES_${_layer} ${_sees})
endforeach()
