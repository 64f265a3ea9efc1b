#pragma once

#include <functional>

// Runs `work` with a QApplication on Qt's offscreen platform, for a module called from the
// command line, which draws with no display and no application of the program's. What Qt says
// as it starts (a missing runtime folder, say) is kept quiet. Returns what `work` returns;
// `work` gets the arguments the application was made with.
int RunOffscreen(const std::function<int(int& argc, char** argv)>& work);
