#include "preview/configuration.h"

#include <fcntl.h>
#include <unistd.h>

#include "config/cfg_state.h"
#include "platform/posix/flavour.h"
#include "platform/posix/path_mapping.h"
#include "preview/facts.h"
#include "shared/path_helpers.h"

namespace preview {

namespace {

constexpr char kCtrlZ = '\x1a';

// `path` cut as the run cuts the configuration file's name.
std::string AsCut(const std::string& path) {
  decltype(Cfg.CfgName) cut = String255(path.c_str());
  return cut.Text();
}

// The text of the file at `host`, read without marking it as read.
std::string FileText(const std::string& host) {
  std::string text;
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0) fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char chunk[4096];
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Line feeds without a carriage return before them, up to the Ctrl-Z that
// ends the text: the run reads each as a character of one long line.
int BareLineFeeds(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size() && text[i] != kCtrlZ; ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++count;
  }
  return count;
}

}  // namespace

ConfigSearch SearchOf(const Observed& run) {
  ConfigSearch search;
  String255 program(run.program_path.c_str());
  String255 own_name = ChangeExt(JustFileName(program), "cfg");
  search.places[0].where = "in the base directory's vesk folder";
  search.places[0].full = run.base + "\\vesk\\" + own_name.Text();
  search.places[1].where = "beside the program";
  search.places[1].full = ChangeExt(program, "cfg").Text();
  for (ConfigPlace& place : search.places) {
    place.cut = AsCut(place.full);
    for (const Lookup& lookup : run.lookups) {
      if (lookup.path != RemoveBackslash(String255(place.cut.c_str())).Text()) continue;
      place.looked = true;
      place.found = lookup.found;
    }
  }
  if (!run.config_opens.empty()) {
    const ConfigOpen& open = run.config_opens.back();
    search.opened_any = true;
    search.opened = open.path;
    search.opened_host = open.host;
    search.open_error = open.error;
    if (open.error == 0) search.bare_line_feeds = BareLineFeeds(FileText(open.host));
  }
  // The other flavour's file in the first place, when this one is missing.
  const char* other = kOs2System ? "quib.cfg" : "quib2.cfg";
  if (search.places[0].looked && !search.places[0].found) {
    std::string beside = run.base + "\\vesk\\" + other;
    if (access(MapName(beside.c_str()).text, F_OK) == 0) search.other_flavour_file = beside;
  }
  return search;
}

std::string DescribeSearch(const ConfigSearch& search, const std::string& program_name) {
  std::string out;
  for (const ConfigPlace& place : search.places) {
    out += "  " + place.where + ": " + place.cut;
    if (!place.looked) {
      out += ": not looked at, the file in the first place is taken\n";
      continue;
    }
    out += place.found ? ": found\n" : ": not found\n";
    if (place.full != place.cut) {
      out += "    the path is cut to " + std::to_string(place.cut.size()) +
             " characters; in full it is " + place.full + "\n";
    }
  }
  if (!search.other_flavour_file.empty()) {
    out += "  note: " + search.other_flavour_file + " is there, but " + program_name +
           " reads a file of its own name\n";
  }
  if (!search.opened_any) return out;
  if (search.open_error == 0) {
    out += "  used: " + search.opened + " (file " + search.opened_host + ")\n";
  } else {
    out += "  cannot open " + search.opened + ", " + ErrorText(search.open_error) +
           ": the run takes the built-in From text and no rules\n";
  }
  if (search.bare_line_feeds > 0) {
    out += "  WARNING: " + std::to_string(search.bare_line_feeds) +
           " lines end with a line feed alone; " + program_name +
           " wants a carriage return before it and reads them as one line, cut at 1024 "
           "characters, of which only the first keyword counts\n";
  }
  return out;
}

}  // namespace preview
