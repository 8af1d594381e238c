#pragma once
// Reading a record for a run that plays it again, headless (quillon-tour --replay) or in the
// window (quillon-demo --replay): the record and the start its header describes.

#include <string>

#include "demo/replay/record_reader.h"
#include "demo/sandbox/start_options.h"

namespace session {

// Reads the record in `path` and its start: the header's options read by the demo's own
// command line, which must be just what a recording run writes, and its scene. False with
// "PATH:LINE: what is wrong" in `message`, or "PATH: why" when the file cannot be read.
bool ReadPlayableRecord(const std::string& path, replay::Record& record,
                        sandbox::StartOptions& start, std::string& message);

}  // namespace session
