#pragma once

// The program's pseudo-random generator: re-seeded from a clock on demand, drawing uniformly
// below a bound.

void Randomize();
int Random(int bound);
