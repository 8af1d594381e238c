#pragma once
// The maths a record computes with, in force while its replay runs: version 1 and 2 records
// were made with the platform's libm, later ones say in their header.

#include "demo/replay/record_reader.h"

namespace replay {

// While it lives, the process computes with the maths the record of `header` was made with.
class RecordedMaths {
public:
    explicit RecordedMaths(const RecordHeader& header);
    ~RecordedMaths();
    RecordedMaths(const RecordedMaths&) = delete;
    RecordedMaths& operator=(const RecordedMaths&) = delete;

private:
    int before_;
};

}  // namespace replay
