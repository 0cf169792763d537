# The program's layers, lowest first: the one place that states their order. Each folder
# under src/ is one layer and one library; a layer may use only the layers before it.
#   platform  console grid, keyboard, clocks, files, printer port, arithmetic faults
#   printout  printer bytes as paper: PDF pages or PNG pictures of what a printer prints
#   frontend  the terminal and headless frontends that show the console and read keys
#   state     the shared records: program state and options, data set, parameter table
#   ui        screen helpers, field entry, menus, number formatting, the help viewer
#   graphics  graphics mode, world windows, axes and drawing primitives
#   printer   dot-matrix printer bytes and the graphics dump
#   data      the data file reader, fit point selection, READ DATA POINTS
#   model     built-in functions, formulas, parameter files and editor, function choice
#   fit       chi-square, the four methods and Levenberg-Marquardt, error analysis, GO FIT menu
#   report    final values and correlation reports and their dialogue
#   batch     `quorvix fit`: one fit from the command line, without a screen
#   plots     the plot screens: data and fit, contours, minimised function, data range
#   dialogs   dialogues that open other subsystems' dialogues (the fit run)
#   shell     start-up, main menu, options, log file, shell commands
set(QUORVIX_LAYERS platform printout frontend state ui graphics printer data model fit report
  batch plots dialogs shell)
