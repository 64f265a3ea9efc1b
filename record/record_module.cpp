// The recorder module: the encoders and everything they pull in, loaded only for a recording.
#include "record_module.h"

#include "module.h"
#include "record.h"

SORTVIS_MODULE();

SORTVIS_MODULE_ENTRY int sortvis_record(const RecordRequest* request) {
    return RecordRun(*request);
}
