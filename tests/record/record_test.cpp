#include "permutation.h"
#include "record.h"
