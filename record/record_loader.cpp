#include "record_loader.h"

#include "module.h"
#include "record_module.h"

#include <cstdio>

int RecordWithModule(const Options& options) {
    TModule module(QStringLiteral("record"));
    QString error;
    RecordEntry* record = nullptr;
    if (module.Load(&error))
        record = module.Entry<RecordEntry>(RecordEntryName, &error);
    if (!record) {
        std::fprintf(stderr, "sortvis: cannot record: %s\n", qPrintable(error));
        return 1;
    }
    return record(&options);
}
