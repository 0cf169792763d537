/*
 * Holds the one data set that its callers share, built on first use.
 */
#include "data/data_set.h"

DataSet& Data() {
  static DataSet data;
  return data;
}
