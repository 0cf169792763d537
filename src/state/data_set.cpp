/*
 * Keeps one data set for the whole run, built on first use.
 */
#include "state/data_set.h"

DataSet& Data() {
  static DataSet data;
  return data;
}
