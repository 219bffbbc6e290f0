// What the preview says of the configuration search: each place the run
// looks in, why the file there is or is not the one used, and the traps of
// a configuration file that loads without a word.
#pragma once

#include <string>

#include "preview/observed.h"

namespace preview {

// One place the run looks for its configuration file.
struct ConfigPlace {
  std::string where;  // "in the base directory's vesk folder", "beside the program"
  std::string full;   // the path before the 50-character cut
  std::string cut;    // the path as the run tests and opens it
  bool looked = false;
  bool found = false;
};

struct ConfigSearch {
  ConfigPlace places[2];
  // The file opened, its error (0 when it was read), and whether any open
  // was made.
  bool opened_any = false;
  std::string opened;
  std::string opened_host;
  int32_t open_error = 0;
  // The lines of the file read that end with a line feed alone.
  int bare_line_feeds = 0;
  // A configuration of the other flavour's name where this one was looked
  // for (quib.cfg beside a missing quib2.cfg).
  std::string other_flavour_file;
};

ConfigSearch SearchOf(const Observed& run);

// The report's lines on the configuration search, indented by two blanks.
std::string DescribeSearch(const ConfigSearch& search, const std::string& program_name);

}  // namespace preview
