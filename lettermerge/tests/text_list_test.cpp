// The statement list and the column-list list: growth, holes, refusals, and that each list
// checks indexes against its own length.
#include <gtest/gtest.h>

#include <vector>

#include "cvnword_ctrl.h"

namespace {

// Runs scripted steps of SqlInit, SqlAdd, SelectInit and SelectAdd against a control, checking
// each step's answer and then the final contents of both lists. Apply sends a step to the matching
// control method, and TableOfCases gives every case its own fresh control so that no list carries
// over between cases. The cases cover growth with empty holes, refused negative or out-of-range
// indexes, appending with no separator, and a SelectAdd refused at an index the statement list has
// but the column list lacks.
enum class Op { SqlInit, SqlAdd, SelectInit, SelectAdd };

struct Step {
    Op op;
    int32_t index;
    const char* text;
    int32_t expected;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> statements;
    std::vector<std::string> columns;
};

int32_t Apply(CCvnwordCtrl& c, const Step& s) {
    switch (s.op) {
        case Op::SqlInit: return c.SqlInit(s.index, s.text);
        case Op::SqlAdd: return c.SqlAdd(s.index, s.text);
        case Op::SelectInit: return c.SelectInit(s.index, s.text);
        case Op::SelectAdd: return c.SelectAdd(s.index, s.text);
    }
    // Reached only for an Op outside the four handled; -1 equals no expected answer, so such a
    // step fails.
    return -1;
}

TEST(CvnwordLists, TableOfCases) {
    const std::vector<Case> cases = {
        {"init grows with holes", {{Op::SqlInit, 3, "SELECT a", 0}}, {"", "", "", "SELECT a"}, {}},
        {"negative init refused", {{Op::SqlInit, 0, "x", 0}, {Op::SqlInit, -1, "y", 1}}, {"x"}, {}},
        {"add on empty refused", {{Op::SqlAdd, 0, "x", 1}}, {}, {}},
        {"add joins without separator",
         {{Op::SqlInit, 0, "SELECT a", 0}, {Op::SqlAdd, 0, " FROM t", 0}, {Op::SqlAdd, 1, "z", 1},
          {Op::SqlAdd, -1, "z", 1}},
         {"SELECT a FROM t"}, {}},
        {"select add checks its own list",
         {{Op::SqlInit, 2, "s", 0}, {Op::SelectInit, 0, "a, b", 0}, {Op::SelectAdd, 2, "c", 1},
          {Op::SelectAdd, 0, ",c", 0}},
         {"", "", "s"}, {"a, b,c"}},
        {"init replaces and may leave a hole",
         {{Op::SelectInit, 1, "a", 0}, {Op::SelectInit, 1, "", 0}, {Op::SelectInit, -5, "b", 1}},
         {}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists start empty here, so a refused Add on an empty list shows up.
        CCvnwordCtrl control("");
        // The index is streamed so that a failing step can be told apart within its case.
        for (const Step& s : c.steps) EXPECT_EQ(Apply(control, s), s.expected) << s.index;
        EXPECT_EQ(control.Statements().Items(), c.statements);
        EXPECT_EQ(control.ColumnLists().Items(), c.columns);
    }
}

}  // namespace
