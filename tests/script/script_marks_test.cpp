#include "script_marks.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace {

struct MarkCase {
    // Also the test's own name once cleaned below, so no two rows may share one.
    const char* name;
    const char* source;
    const char* marked;
};

// K for line 1, column c.
const MarkCase Cases[] = {
    {"call", "a.swap(i, j)", "a[(__sortvisAt=65539,\"swap\")](i, j)"},
    {"a Map's set keeps its object", "m.set(k, v)", "m[(__sortvisAt=65539,\"set\")](k, v)"},
    {"other methods stay", "a.push(1); a.swapped(2)", "a.push(1); a.swapped(2)"},
    {"not a call", "const f = a.swap;", "const f = a.swap;"},
    {"in a string", "'a.swap(1)' + \"a.less(2)\"", "'a.swap(1)' + \"a.less(2)\""},
    {"in a comment", "// a.swap(1)\n/* a.less(2) */", "// a.swap(1)\n/* a.less(2) */"},
    {"in a regular expression", "x = /a.swap(/g", "x = /a.swap(/g"},
    {"a division is no regular expression", "x = n / 2; a.step()",
     "x = n / 2; a[(__sortvisAt=65550,\"step\")]()"},
    {"a template's text and its expression", "`a.swap(${a.less(0, 1)})`",
     "`a.swap(${a[(__sortvisAt=65549,\"less\")](0, 1)})`"},
    {"while", "while (i < n) i++", "while (__sortvisAt=65537,i < n) i++"},
    {"for with an update", "for (i = 0; i < n; i++) {}",
     "for (i = 0; i < n; i++,__sortvisAt=65537) {}"},
    {"for without one", "for (;;) {}", "for (;;__sortvisAt=65537) {}"},
    {"for of stays", "for (const x of xs) {}", "for (const x of xs) {}"},
    {"a property named while", "o.while(1)", "o.while(1)"},
    {"second line", "\n  a.bit(0, 1)", "\n  a[(__sortvisAt=131077,\"bit\")](0, 1)"},
    {"a gap after the dot stays", "a.\nswap(0, 1)", "a.\nswap(0, 1)"},
};

class Marks : public testing::TestWithParam<MarkCase> {};

TEST_P(Marks, MarkEachCallAndLoopAndNothingElse) {
    EXPECT_EQ(MarkScript(GetParam().source), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(Script, Marks, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores here: "a
                             // Map's set keeps its object" becomes a_Map_s_set_keeps_its_object.
                             std::ranges::replace_if(
                                 name, [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(Marks, KeepEveryLineWhereItWas) {
    const std::string source = "function sort(a) {\n  for (let i = 0; i < a.length; i++)\n"
                               "    while (a.less(i, 0)) a.swap(i, 0);\r\n  `x\n${a.step()}`\n}\n";
    const std::string marked = MarkScript(source);
    EXPECT_EQ(std::ranges::count(marked, '\n'), std::ranges::count(source, '\n'));
    // Text handed back unchanged would pass the count above, so this makes sure that marks were
    // written.
    EXPECT_NE(marked, source);
}

} // namespace
