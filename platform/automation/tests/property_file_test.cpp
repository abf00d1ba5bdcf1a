// Property files read back as written: a bag loaded from a file saves a file that loads the
// same names, types and values, whatever the file held that the reader took.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "automation/literal.h"
#include "automation/property_bag.h"
#include "automation/registry.h"
#include "temp_dir.h"

namespace automation {
namespace {

PropertyBag LoadText(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return PropertyBag::load_file(dir / name);
}

std::string Printed(const PropertyBag& bag) {
    std::ostringstream out;
    for (const auto& [name, value] : bag.entries()) out << name << '=' << format_literal(value) << '\n';
    return out.str();
}

TEST(PropertyFile, EveryLoadedBagSavesAFileThatLoadsTheSame) {
    TempDir dir;
    const char* files[] = {
        // Infinite and NaN numbers: written "inf" and "nan", which must read back.
        "Ratio=+inf\nDivided=+nan\nBelow=-inf\nQuiet=-nan\n",
        "BackColor=0x80000005\nStartDate=#2026-03-07 13:45:00#\nEndDate=#45358.57291666744#\n",
        "Caption=\"tab\\there \\\"quoted\\\" \\\\ back\\nline\"\r\nEmpty=empty\r\nNone=null\r\nBig=3000000000\r\n",
    };
    for (const char* text : files) {
        const PropertyBag bag = LoadText(dir, "in.props", text);
        bag.save_file(dir / "out.props");
        PropertyBag again;
        ASSERT_NO_THROW(again = PropertyBag::load_file(dir / "out.props")) << text;
        EXPECT_EQ(Printed(again), Printed(bag)) << text;
    }
}

// A file that is there but cannot be read is reported, naming it, rather than taken for an
// empty one: the property bag would come up empty and the registry without its classes.
TEST(PropertyFile, AFileThatCannotBeReadIsReportedNotTakenAsEmpty) {
    TempDir dir;
    std::filesystem::create_directories(dir / "date.props");
    std::filesystem::create_directories(dir / "registry.ini");
    const struct {
        const char* name;
        std::function<void()> load;
    } cases[] = {
        {"date.props", [&] { PropertyBag::load_file(dir / "date.props"); }},
        {"registry.ini", [&] { Registry(dir / "registry.ini").find("A.B.1"); }},
    };
    for (const auto& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << c.name << " was read as an empty file";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("cannot read ") + (dir / c.name).string()),
                      std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
        }
    }
}

TEST(PropertyFile, InfiniteAndNanNumbersAreReals) {
    TempDir dir;
    const PropertyBag bag = LoadText(dir, "in.props", "Up=+inf\nDown=-inf\nNone=+nan\n");
    ASSERT_EQ(bag.read("Up")->type(), VarType::R8);
    EXPECT_EQ(bag.read("Up")->r8_value(), HUGE_VAL);
    EXPECT_EQ(bag.read("Down")->r8_value(), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(bag.read("None")->r8_value()));
    // Files saved while an infinite or NaN real was written without its sign load too.
    const PropertyBag unsigned_bag = LoadText(dir, "old.props", "Up=inf\nNone=nan\n");
    EXPECT_EQ(unsigned_bag.read("Up")->r8_value(), HUGE_VAL);
    EXPECT_TRUE(std::isnan(unsigned_bag.read("None")->r8_value()));
    // Other words stay no values.
    for (const char* bad : {"infinity", "Inf", "nanx", "i"})
        EXPECT_THROW(parse_literal(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace automation
