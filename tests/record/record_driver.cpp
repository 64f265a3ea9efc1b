// Records one run from its arguments, as the program's --record will: FILE ALGORITHM PAUSE SCALE
// SEED, where SEED picks the start permutation.
#include "file_names.h"
#include "record.h"
#include "window_values.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s FILE ALGORITHM PAUSE SCALE SEED\n", argv[0]);
        return 2;
    }
    RecordRequest request;
    request.file = DecodeLocalName(argv[1]);
    request.algorithm = std::atoi(argv[2]);
    request.pause = std::atoi(argv[3]);
    request.scale = std::atoi(argv[4]);
    request.start = TestPermutation(static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10)));
    return RecordRun(request);
}
