#pragma once

struct RecordRequest;

// The recorder module's one entry: RecordRun(*request).
using RecordEntry = int(const RecordRequest* request);
inline constexpr const char* RecordEntryName = "sortvis_record";
