#pragma once

struct Options;

// The recorder module's one entry: RecordRun(RecordingOf(*options)).
using RecordEntry = int(const Options* options);
inline constexpr const char* RecordEntryName = "sortvis_record";
