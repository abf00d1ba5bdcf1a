/*
 * Tests the plan maker, the cabinet code-type rule and the option parser without any database.
 * `make_sample_plan` is checked for giving the same plan per seed and for keeping cabinets in
 * sequence order with the special ids present. Every filing must match an existing folder and its
 * code type, and counts out of range must throw `std::invalid_argument`. `parse_options` is
 * checked for reading every option and naming the offending one in its error.
 */
#include "sample_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "sample_options.h"

namespace {

using namespace samples::generator;

TEST(CodeType, FollowsTheCabinetRule) {
    // Cabinets 1 to 4 map in reverse, to 4, 3, 2 and 1. Cabinets from 5 to 99 keep their own
    // number, and 100 and above all give 100, as 150 shows.
    const std::pair<int, int> cases[] = {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 5},
                                         {8, 8}, {99, 99}, {100, 100}, {150, 100}};
    for (auto [cabinet, code_type] : cases) EXPECT_EQ(code_type_of(cabinet), code_type) << cabinet;
}

// Joins the seed-driven fields of cabinets, folders, users and documents into one string, so two
// plans can be compared as text. A missing document date is written as `-`.
std::string fingerprint(const SamplePlan& plan) {
    std::string text;
    for (const auto& c : plan.cabinets) text += std::to_string(c.id) + c.description + ";";
    for (const auto& f : plan.folders) text += f.code + "|" + f.label + (f.leaf ? "L" : "") + ";";
    for (const auto& u : plan.users) text += u.login + ";";
    for (const auto& d : plan.documents) {
        text += std::to_string(d.doc_id) + d.title + d.add_sysdate + d.doc_date.value_or("-") +
                d.location + std::to_string(d.page_seed) + d.add_user;
        for (const auto& f : d.filings) text += std::to_string(f.cabinet_id) + f.code;
    }
    return text;
}

// The same options twice must give equal plans, and seed 43 instead of 42 must give a different
// plan.
TEST(SamplePlan, SameSeedSamePlanOtherSeedOtherPlan) {
    PlanOptions options{13, 5, 80, 42};
    EXPECT_EQ(fingerprint(make_sample_plan(options)), fingerprint(make_sample_plan(options)));
    PlanOptions other = options;
    other.seed = 43;
    EXPECT_NE(fingerprint(make_sample_plan(options)), fingerprint(make_sample_plan(other)));
}

TEST(SamplePlan, CabinetsComeInSequenceOrderWithTheSpecialOnes) {
    // With 9 cabinets, `seq_no` must rise strictly along the list and the nine listed special ids
    // must all be present.
    auto plan = make_sample_plan({9, 2, 0, 1});
    ASSERT_EQ(plan.cabinets.size(), 9u);
    std::set<int> ids;
    for (size_t i = 0; i < plan.cabinets.size(); ++i) {
        ids.insert(plan.cabinets[i].id);
        if (i) {
            EXPECT_LT(plan.cabinets[i - 1].seq_no, plan.cabinets[i].seq_no);
        }
    }
    for (int id : {1, 2, 3, 4, 8, kRecentCabinet, kDeferredCabinet, 100, 101}) EXPECT_TRUE(ids.count(id)) << id;
    // Sequence order is not id order, so a query that forgets ORDER BY seq_no shows.
    EXPECT_NE(plan.cabinets.front().id, 1);

    // At the largest allowed count, 200 cabinets, all ids must be distinct and below 2^24.
    auto large = make_sample_plan({200, 1, 0, 1});
    std::set<int> large_ids;
    for (const auto& c : large.cabinets) {
        EXPECT_TRUE(large_ids.insert(c.id).second) << c.id;
        EXPECT_LT(c.id, 1 << 24);
    }
    EXPECT_EQ(large_ids.size(), 200u);
}

TEST(SamplePlan, FilingsMatchFoldersAndCodeTypes) {
    // Folder codes must be unique within a cabinet and sit only in cabinets that `has_folders`
    // accepts.
    auto plan = make_sample_plan({13, 6, 300, 7});
    std::map<std::pair<int, std::string>, const Folder*> folders;
    for (const auto& f : plan.folders) {
        EXPECT_TRUE(has_folders(f.cabinet_id)) << f.cabinet_id;
        EXPECT_TRUE(folders.emplace(std::make_pair(f.cabinet_id, f.code), &f).second)
            << "repeated code " << f.code;
    }
    std::set<std::pair<int, std::string>> used;
    std::set<int> document_cabinets;
    // Every document needs a filing and a page. Archived documents must use the archive location
    // and the others the main one.
    for (const auto& d : plan.documents) {
        ASSERT_FALSE(d.filings.empty()) << d.doc_id;
        EXPECT_GE(d.page_count, 1);
        EXPECT_EQ(d.location_id, d.archived ? kArchiveLocation : kMainLocation);
        for (const auto& f : d.filings) {
            EXPECT_EQ(f.code_type, code_type_of(f.cabinet_id));
            // Filings in cabinets 100 and above carry an empty code. Every other filing must name
            // a planned folder.
            if (f.cabinet_id >= 100) {
                EXPECT_EQ(f.code, "");
                document_cabinets.insert(f.cabinet_id);
            } else {
                EXPECT_TRUE(folders.count({f.cabinet_id, f.code})) << f.cabinet_id << " " << f.code;
                used.insert({f.cabinet_id, f.code});
            }
        }
    }
    // A folder is a leaf exactly when no document is filed in it.
    for (const auto& [key, folder] : folders) EXPECT_EQ(folder->leaf, !used.count(key)) << key.second;
    EXPECT_FALSE(document_cabinets.empty());
    // A code with a quote in it, for the quoting of folder conditions.
    EXPECT_TRUE(folders.count({8, "MD'S DESK"}));
}

TEST(SamplePlan, FewDocumentsLeaveFoldersWithoutChildren) {
    // With only 2 documents spread over the folders, at least one folder must stay a leaf.
    auto plan = make_sample_plan({5, 6, 2, 3});
    int leaves = 0;
    for (const auto& f : plan.folders) leaves += f.leaf;
    EXPECT_GT(leaves, 0);
}

TEST(SamplePlan, CountsOutOfRangeAreRefused) {
    // Each case puts one count just outside its range: cabinets 0 or 201, folders -1 or 2001,
    // documents -1 or 100001.
    const PlanOptions bad[] = {{0, 1, 1, 1}, {201, 1, 1, 1}, {1, -1, 1, 1}, {1, 2001, 1, 1},
                               {1, 1, -1, 1}, {1, 1, 100001, 1}};
    for (const auto& options : bad) EXPECT_THROW(make_sample_plan(options), std::invalid_argument);
}

TEST(SampleOptions, ReadsEveryOption) {
    // The seed is the largest 64-bit value, so it must parse without overflow. The DSN given as
    // `Demo_Base` is expected back in lower case.
    auto o = parse_options({"--driver", "postgresql", "--database", "demo_base", "--docbase", "/tmp/x",
                            "--cabinets", "12", "--folders", "3", "--documents", "40", "--seed",
                            "18446744073709551615", "--dsn", "Demo_Base", "--odbc-ini", "/tmp/o.ini",
                            "--replace"});
    EXPECT_EQ(o.driver, Backend::PostgreSQL);
    EXPECT_EQ(o.database, "demo_base");
    EXPECT_EQ(o.docbase, "/tmp/x");
    EXPECT_EQ(o.plan.cabinets, 12);
    EXPECT_EQ(o.plan.folders, 3);
    EXPECT_EQ(o.plan.documents, 40);
    EXPECT_EQ(o.plan.seed, 18446744073709551615ull);
    EXPECT_EQ(o.dsn, "demo_base");
    EXPECT_EQ(o.odbc_ini, "/tmp/o.ini");
    EXPECT_TRUE(o.replace);
}

TEST(SampleOptions, BadArgumentsAreNamed) {
    // Each case expects `std::invalid_argument` with the given text in its message. An accepted
    // argument list fails the test through `ADD_FAILURE`.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--docbase", "/tmp/x"}, "--database is required"},
        {{"--database", "a"}, "--docbase is required"},
        {{"--database", "a", "--docbase", "b", "--driver", "oracle"}, "--driver"},
        {{"--database", "a", "--docbase", "b", "--cabinets", "ten"}, "--cabinets"},
        {{"--database", "a", "--docbase", "b", "--cabinets", "0"}, "--cabinets"},
        {{"--database", "a", "--docbase", "b", "--documents", "12x"}, "--documents"},
        {{"--database", "a", "--docbase", "b", "--dsn", "my dsn"}, "--dsn"},
        {{"--database", "a", "--docbase", "b", "--seed"}, "--seed needs a value"},
        {{"--database", "a", "--docbase", "b", "--colour", "red"}, "unknown option '--colour'"},
    };
    for (const auto& [args, expected] : cases) {
        try {
            parse_options(args);
            ADD_FAILURE() << "accepted: " << expected;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
