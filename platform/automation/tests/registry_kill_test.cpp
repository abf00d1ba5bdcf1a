// A class registration killed with SIGKILL at many points leaves the old registry file or the
// new one, and neither its temporary nor its lock gets in the way of the next registration.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "automation/registry.h"
#include "kill_rounds.h"
#include "temp_dir.h"

namespace automation {
namespace {

// Puts n into the first and the last group as hex. For example, 300 gives
// "{0000012C-0000-4000-8000-00000000012C}" and 5000 gives
// "{00001388-0000-4000-8000-000000001388}".
std::string clsid_of(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-%012X}", n, n);
    return text;
}

// One class as the registry file holds it.
std::string section_of(const ClassEntry& e) {
    // The text register_class must produce for one class. new_text is old_text with this appended,
    // so the test requires a registration to add exactly this section at the end and keep
    // everything before it byte for byte.
    return "\n[" + e.clsid + "]\nProgID=" + e.prog_id + "\nName=" + e.name +
           "\nLibrary=" + e.library.string() + "\n";
}

// Each n gives its own identifier, ProgID, name and absolute library path; members after the
// library stay default.
ClassEntry class_of(int n) {
    return ClassEntry{clsid_of(n), "CORVKILL.Class" + std::to_string(n) + ".1",
                      "Kill test class " + std::to_string(n),
                      "/opt/corvane/lib/libkill" + std::to_string(n) + ".so", {}};
}

TEST(RegistryKill, AKilledRegistrationLeavesTheOldRegistryOrTheNewOne) {
    TempDir dir;
    const std::filesystem::path file = dir / "registry.ini";
    // The leading comment line must also survive a registration unchanged.
    std::string old_text = "; Corvane class registry: written by the libraries' register entry points\n";
    for (int n = 1; n <= 300; ++n) old_text += section_of(class_of(n));
    const ClassEntry added = class_of(5000);
    const std::string new_text = old_text + section_of(added);

    // temps_left only counts leftovers for the printout; it is never asserted.
    int old_seen = 0, new_seen = 0, temps_left = 0;
    os_test::KillRounds rounds(
        [&] {
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directories(dir.path());
            // Written in binary so the file holds exactly old_text's bytes.
            std::ofstream(file, std::ios::binary) << old_text;
        },
        [&] { Registry(file).register_class(added); },
        [&](const os_test::KillRound& round) {
            const std::string bytes = os_test::file_bytes(file.string());
            // A file that is neither exact text means a cut or mixed write, and fails the round.
            const bool is_old = bytes == old_text, is_new = bytes == new_text;
            ASSERT_TRUE(is_old || is_new) << "round " << round.index << ": a cut registry of "
                                          << bytes.size() << " bytes";
            old_seen += is_old;
            new_seen += is_new;
            const Registry registry(file);
            // A fresh Registry on the file finds the added class exactly when the new text is
            // there.
            EXPECT_EQ(registry.find(added.prog_id).has_value(), is_new);
            for (const auto& name : os_test::folder_entries(dir.path().string())) {
                // The lock file may stay even after a finished registration; every other entry
                // must come from a killed round and start with "registry.ini.".
                if (name == "registry.ini" || name == "registry.ini.lock") continue;
                EXPECT_TRUE(round.killed) << name;
                EXPECT_EQ(name.rfind("registry.ini.", 0), 0u) << name;
                ++temps_left;
            }
            // The killed writer's lock died with it: the next registration goes through.
            registry.register_class(class_of(6000));
            // Class 6000 comes on top of the 300 hand-written classes, plus class 5000 when the
            // killed registration had finished: 302 or 301.
            EXPECT_EQ(registry.classes().size(), is_new ? 302u : 301u);
        });
    // At least one kill and at least one of each outcome show that the rounds hit both before and
    // after the file was replaced.
    const auto summary = rounds.run();
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0);
    std::printf("registry: one write %.2f ms, %d rounds, %d killed mid-write, old %d, new %d, "
                "temporaries left %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, old_seen,
                new_seen, temps_left);
}

}  // namespace
}  // namespace automation
