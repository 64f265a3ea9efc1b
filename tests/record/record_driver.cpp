// Records one run from its arguments, as the program's --record will: FILE ALGORITHM PAUSE SCALE
// SEED [STEP-BY [words]], where SEED picks the start permutation and STEP-BY is a --step-by mode.
#include "file_names.h"
#include "record.h"
#include "window_values.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr, "usage: %s FILE ALGORITHM PAUSE SCALE SEED [STEP-BY [words]]\n",
                     argv[0]);
        return 2;
    }
    RecordRequest request;
    request.file = DecodeLocalName(argv[1]);
    request.algorithm = std::atoi(argv[2]);
    request.pause = std::atoi(argv[3]);
    request.scale = std::atoi(argv[4]);
    request.start = TestPermutation(static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10)));
    if (argc > 6) {
        const auto mode = StepByNamed(argv[6]);
        if (!mode) {
            std::fprintf(stderr, "no step-by mode %s\n", argv[6]);
            return 2;
        }
        request.stepBy = *mode;
    }
    request.words = argc > 7 && std::string_view(argv[7]) == "words";
    return RecordRun(request);
}
