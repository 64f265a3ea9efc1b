#pragma once

// Blocks the calling thread for the given number of milliseconds; the window does not react
// meanwhile.
void Sleep(int milliseconds);
