// Writes the manual page with the table's sorts in it: the page's text with %SORT_NAMES% in
// place of the command-line names, as --help lists them. Usage: manual_page IN OUT.

#include "sort_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace {

// A hyphen in a manual page is a minus sign, as an option's name has it.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '-')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: manual_page IN OUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "manual_page: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each sort as an entry: its command-line name, its selector name and where its steps fall.
    std::string entries;
    for (const SortEntry& sort : SortTable())
        entries += "\n.TP\n.B " + Escaped(sort.name) + "\n" + Escaped(SortStepsLine(sort));
    const std::pair<std::string, std::string> markers[] = {
        {"%SORT_NAMES%", Escaped(SortNameList())}, {"%SORT_ENTRIES%", entries}};
    for (const auto& [marker, text] : markers)
        for (auto at = page.find(marker); at != std::string::npos;
             at = page.find(marker, at + text.size()))
            page.replace(at, marker.size(), text);
    const std::string temporary = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << page;
        if (!out.flush()) {
            std::remove(temporary.c_str());
            std::fprintf(stderr, "manual_page: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "manual_page: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
