// The preview's report as one JSON document, for scripts: the same facts as
// the plain text, each under a fixed name. The names below are the list that
// scripts rely on: change one only with the release's notes.
#include "preview/configuration.h"
#include "preview/facts.h"
#include "preview/json_text.h"
#include "preview/report.h"

namespace preview {

namespace {

const char* DecisionName(ReplaceOutcome outcome) {
  switch (outcome) {
    case ReplaceOutcome::kNoFromLine:
      return "no_from_line";
    case ReplaceOutcome::kNoTemplate:
      return "no_template";
    case ReplaceOutcome::kRefused:
      return "refused";
    case ReplaceOutcome::kReplaced:
      return "replaced";
  }
  return "";
}

void WriteMessage(JsonWriter& json, const Message& message) {
  const ReplaceDecision& decision = message.decision;
  json.Open(nullptr, '{')
      .Number("number", message.number)
      .Number("offset", message.position)
      .Number("length", message.length)
      .Text("verdict", Verdict(message))
      .Text("decision", DecisionName(decision.outcome));
  if (decision.rule != 0) {
    json.Number("rule", decision.rule).Text("match", message.match);
  } else {
    json.Null("rule");
  }
  if (decision.outcome == ReplaceOutcome::kRefused ||
      decision.outcome == ReplaceOutcome::kReplaced) {
    json.Bool("default_template", decision.took_default)
        .Text("template", message.from_template)
        .Bool("one_draw", message.placeholders)
        .Text("old_from", OldFrom(message))
        .Text("new_from", message.expansion);
    if (decision.has_space) {
      json.Number("room", decision.space);
    } else {
      json.Null("room");
    }
    json.Number("needed", decision.length);
  }
  PadChange pad = PadChangeOf(message);
  if (pad.blanks > 0) {
    json.Open("blanks", '{').Number("count", pad.blanks).Bool("on_pad_header", pad.on_pad_line);
    if (pad.on_pad_line) json.Text("pad_header_line", pad.pad_line);
    json.Close('}');
  }
  json.Close('}');
}

void WritePacket(JsonWriter& json, const PacketWalk& packet) {
  json.Open(nullptr, '{').Text("path", packet.path).Text("file", packet.host);
  json.Bool("skipped", packet.open_error != 0);
  if (packet.open_error != 0) {
    json.Number("error", packet.open_error).Text("why", ErrorText(packet.open_error));
    json.Close('}');
    return;
  }
  json.Open("messages", '[');
  for (const Message& message : packet.messages) WriteMessage(json, message);
  json.Close(']');
  if (packet.read_came_short) {
    json.Open("read_came_short", '{')
        .Number("offset", packet.short_position)
        .Number("asked", packet.short_asked)
        .Number("found", packet.short_found)
        .Close('}');
  } else {
    json.Null("read_came_short");
  }
  if (packet.negative_length) {
    json.Open("negative_length", '{')
        .Number("offset", packet.negative_offset)
        .Number("value", packet.negative_value)
        .Close('}');
  } else {
    json.Null("negative_length");
  }
  Counts counts = CountsOf(packet);
  json.Open("summary", '{')
      .Number("messages", static_cast<int64_t>(counts.seen))
      .Number("changed", static_cast<int64_t>(counts.changed))
      .Number("unchanged", static_cast<int64_t>(counts.unchanged))
      .Number("refused", static_cast<int64_t>(counts.refused))
      .Close('}');
  json.Close('}');
}

void WriteConfiguration(JsonWriter& json, const Observed& run) {
  ConfigSearch search = SearchOf(run);
  json.Open("configuration", '{').Open("places", '[');
  for (const ConfigPlace& place : search.places) {
    json.Open(nullptr, '{')
        .Text("where", place.where)
        .Text("path", place.cut)
        .Text("full_path", place.full)
        .Bool("looked", place.looked)
        .Bool("found", place.found)
        .Close('}');
  }
  json.Close(']');
  if (search.opened_any) {
    json.Text("opened", search.opened).Text("file", search.opened_host);
    json.Bool("read", search.open_error == 0).Number("error", search.open_error);
  }
  json.Number("bare_line_feeds", search.bare_line_feeds);
  if (!search.other_flavour_file.empty())
    json.Text("other_flavour_file", search.other_flavour_file);
  if (run.dumped) json.Text("dump", run.dump);
  json.Close('}');
}

}  // namespace

std::string JsonReport(const Observed& run) {
  JsonWriter json;
  json.Open(nullptr, '{').Text("program", ProgramName()).Text("program_file", run.program_path);
  if (run.base_chosen) {
    json.Open("base_directory", '{')
        .Text("variable", run.home_var)
        .Text("value", run.base)
        .Close('}');
    WriteConfiguration(json, run);
  } else {
    json.Null("base_directory");
  }
  json.Open("packets", '[');
  for (const PacketWalk& packet : run.packets) WritePacket(json, packet);
  json.Close(']');
  json.Text("output", run.output).Text("error_output", run.error_output);
  if (run.report_created) {
    json.Open("error_report", '{')
        .Text("path", run.report_path)
        .Text("text", run.report_text)
        .Close('}');
  } else {
    json.Null("error_report");
  }
  json.Number("changed_in_all", static_cast<int64_t>(ChangedInAll(run)));
  json.Number("exit_status", run.exit_code & 0xFF).Bool("fatal_error", run.fatal);
  json.Number("preview_status", StatusOf(run));
  json.Close('}');
  return json.Document();
}

}  // namespace preview
