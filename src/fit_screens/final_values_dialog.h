// The final values screen: the last fit's values, errors, chi-square and NDF, shown after
// every fit and from the main menu; returns when the user leaves it.
#pragma once

void ShowFinalValuesDialog();
