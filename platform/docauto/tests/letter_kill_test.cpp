// A letter written to the work folder or saved over an earlier one, killed with SIGKILL at many
// points: the folder holds the old letters and either no new one or the new one whole, never a
// cut or empty letter under a letter's name.
#include <cstdio>
#include <optional>

#include "kill_rounds.h"
#include "support.h"

namespace docauto::test {
namespace {

namespace fs = std::filesystem;

class LetterKillTest : public DocautoTest {
protected:
    // A letter large enough that writing it takes a few milliseconds.
    fs::path big_template() {
        // Three thousand paragraphs each holding "[name]", so one merged letter takes long enough
        // to write that kill points can land in the middle of it.
        TemplateBuilder builder;
        for (int n = 0; n < 3000; ++n) builder.paragraph("Paragraph " + std::to_string(n) + " of the letter to [name]");
        return write_template(builder, "Welcome.dot");
    }

    static std::string text_of(Application& reader, const fs::path& letter) {
        // The first 33 characters are exactly "Paragraph 0 of the letter to Ann\r" (32 characters
        // plus the paragraph mark). A shorter story such as "the old letter\r" (15 characters)
        // comes back whole, because substr stops at the end.
        return reader.documents().open(letter).text().substr(0, 33);
    }
};

TEST_F(LetterKillTest, AKilledNewLetterIsAbsentOrWhole) {
    const fs::path dot = big_template();
    const fs::path letters = path("letters");
    std::optional<Application> app;
    app.emplace(options());
    app->documents().add(dot);
    // Merging happens once, before any round, so every write in every round carries the same
    // merged text.
    replace_everywhere(*app, "[name]", "Ann");
    const std::string earlier = "an earlier letter";

    int absent = 0, whole = 0;
    os_test::KillRounds rounds(
        [&] {
            // Reset step: the folder is rebuilt holding only the earlier letter. The new letter is
            // then expected under the next number, "Welcome 2.docx".
            fs::remove_all(letters);
            fs::create_directories(letters);
            write_file(letters / "Welcome 1.docx", earlier);
        },
        [&] { app->set_visible(true); },
        [&](const os_test::KillRound& round) {
            // In every round, killed or not, the earlier letter must keep its exact bytes.
            EXPECT_EQ(os_test::file_bytes((letters / "Welcome 1.docx").string()), earlier);
            bool letter_written = false;
            for (const auto& name : os_test::folder_entries(letters.string())) {
                if (name == "Welcome 1.docx") continue;
                if (name == "Welcome 2.docx") {
                    letter_written = true;
                    Application reader(options());
                    // A new letter that exists must read as merged from its first paragraph. A cut
                    // or empty file would fail to open or give other text.
                    EXPECT_EQ(text_of(reader, letters / name), "Paragraph 0 of the letter to Ann\r")
                        << "round " << round.index;
                    continue;
                }
                // A killed write's temporary: not a letter's name.
                EXPECT_TRUE(round.killed) << name;
                // A leftover must not carry a letter's extension, so it can never be taken for a
                // letter.
                EXPECT_FALSE(name.ends_with(".docx")) << "round " << round.index << ": " << name;
            }
            // Each round counts once, as absent or whole, depending on whether "Welcome 2.docx"
            // was seen.
            absent += !letter_written;
            whole += letter_written;
        });
    const auto summary = rounds.run();
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    // The test requires at least one kill and at least one round of each outcome, so the kill
    // points must fall both before and after the letter appears.
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(absent, 0);
    EXPECT_GT(whole, 0);
    // The duration's count is divided by 1e6 and printed in milliseconds, next to the round
    // counts.
    std::printf("new letter: one write %.2f ms, %d rounds, %d killed mid-write, absent %d, whole %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, absent, whole);
}

TEST_F(LetterKillTest, AKilledSaveAsLeavesTheOldLetterOrTheNewOne) {
    const fs::path dot = big_template();
    const fs::path letter = path("saved") / "letter.docx";
    Application app(options());
    Document doc = app.documents().add(dot);
    replace_everywhere(app, "[name]", "Bob");
    // The old letter is a real document package, so it opens and reads as "the old letter\r".
    const std::string old_bytes = TemplateBuilder().paragraph("the old letter").build(PackageKind::Document);

    int old_seen = 0, new_seen = 0;
    os_test::KillRounds rounds(
        [&] {
            fs::remove_all(letter.parent_path());
            fs::create_directories(letter.parent_path());
            // Each round starts with the old bytes at the letter's path, and save_as then writes
            // over them.
            write_file(letter, old_bytes);
        },
        [&] { doc.save_as(letter); },
        [&](const os_test::KillRound& round) {
            Application reader(options());
            const std::string text = text_of(reader, letter);
            // The letter must read as exactly one of the two texts. Anything else, including a
            // failed open, counts against the round.
            const bool is_old = text == "the old letter\r", is_new = text == "Paragraph 0 of the letter to Bob\r";
            EXPECT_TRUE(is_old || is_new) << "round " << round.index << ": " << text;
            // Matching text is not enough for the old letter: its bytes must be untouched, so a
            // partial overwrite that still parses would fail here.
            if (is_old) { EXPECT_EQ(os_test::file_bytes(letter.string()), old_bytes); }
            old_seen += is_old;
            new_seen += is_new;
            for (const auto& name : os_test::folder_entries(letter.parent_path().string())) {
                // The only allowed name is the letter itself. Any other entry must come from a
                // killed round and must not end in ".docx".
                if (name == "letter.docx") continue;
                EXPECT_TRUE(round.killed) << name;
                EXPECT_FALSE(name.ends_with(".docx")) << "round " << round.index << ": " << name;
            }
        });
    const auto summary = rounds.run();
    EXPECT_TRUE(summary.failures.empty()) << ::testing::PrintToString(summary.failures);
    EXPECT_GT(summary.killed, 0);
    EXPECT_GT(old_seen, 0);
    EXPECT_GT(new_seen, 0);
    std::printf("letter saved as: one write %.2f ms, %d rounds, %d killed mid-write, old %d, new %d\n",
                summary.write_duration.count() / 1e6, summary.rounds, summary.killed, old_seen, new_seen);
}

}  // namespace
}  // namespace docauto::test
