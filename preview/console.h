// Where the run's standard output goes: into the preview's notes, never to
// the preview's own standard output.
#pragma once

#include <string>

namespace preview {

// The run's standard output goes to `sink` from now on.
void OutputTo(std::string& sink);

}  // namespace preview
