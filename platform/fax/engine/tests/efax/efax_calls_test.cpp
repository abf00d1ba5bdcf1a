// Calls between the engine and efax, a fax program of its own, through a line exported as a
// Class 1 modem on a pseudo-terminal. They run in real time: about half a minute each.
#include "engine_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

extern char** environ;

namespace fax_test {
namespace {

// efax puts a header of 20 rows at the top of each page it sends, in place of the page's top
// rows: the rows below it are compared, bottom-aligned with the sent page.
constexpr std::size_t kEfaxHeaderRows = 20;
int differing_below_header(const Page& sent, const Page& arrived) {
    if (arrived.size() <= kEfaxHeaderRows) return -1;
    const std::size_t rows = arrived.size() - kEfaxHeaderRows;
    if (rows > sent.size() || rows + 40 < sent.size()) return -1;
    return differing_pixels(Page(sent.end() - static_cast<long>(rows), sent.end()),
                            Page(arrived.begin() + kEfaxHeaderRows, arrived.end()));
}

// A program (efax or efix) started with its arguments, its output in a file; waited for or
// stopped at the end.
class Program {
public:
    Program(const std::string& name, const std::vector<std::string>& args, const std::string& log) {
        std::vector<std::string> argv = {name};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (name == "efax") posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, name.c_str(), &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit status, or -1 when it did not end in time.
    int wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

// A page as efax's own converter writes it: PBM in, TIFF G3 out, at 204x98.
std::string efax_page(const std::string& folder, const Page& page, int number) {
    const std::string pbm = folder + "/page" + std::to_string(number) + ".pbm";
    std::string data = "P4\n1728 " + std::to_string(page.size()) + "\n";
    for (const auto& row : page) {
        std::string bytes(216, '\0');
        for (int x = 0; x < 1728; ++x)
            if (row[x]) bytes[x / 8] = static_cast<char>(bytes[x / 8] | (0x80 >> (x % 8)));
        data += bytes;
    }
    os_test::write_text(pbm, data);
    const std::string tif = folder + "/page" + std::to_string(number) + ".tif";
    Program efix("efix", {"-i", "pbm", "-o", "tiffg3", "-r", "204x98", "-R", "204x98", pbm}, tif);
    EXPECT_EQ(efix.wait(std::chrono::seconds(30)), 0);
    return tif;
}

class EfaxTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        modem = engine->export_line(3);
    }
    std::string modem;
};

TEST_F(EfaxTest, EfaxSendsToADevice) {
    // efax sends one file a page, each as TIFF G3 (it reads a page's data up to its RTC).
    const std::vector<Page> pages = {test_page(0, 400), test_page(1, 400)};
    std::vector<std::string> args = {"-d", modem, "-o1", "-l", "555 0103", "-v", "ewinchmr", "-t", "555-0102"};
    for (int p = 0; p < 2; ++p) args.push_back(efax_page(folder.path(), pages[p], p + 1));
    Program efax("efax", args, folder / "efax-send.log");
    ASSERT_TRUE(efax.started());
    EXPECT_EQ(efax.wait(std::chrono::seconds(120)), 0) << os_test::read_text(folder / "efax-send.log");
    settle();
    const auto in = received();
    ASSERT_EQ(in.size(), 1u) << os_test::read_text(folder / "efax-send.log");
    EXPECT_EQ(in[0].pages, 2);
    EXPECT_EQ(in[0].port, 2);
    EXPECT_EQ(in[0].remote_id, "555 0103");
    ASSERT_EQ(in[0].files.size(), 1u);
    const auto arrived = read_pages(in[0].files[0]);
    ASSERT_EQ(arrived.size(), 2u);
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(differing_below_header(pages[p], arrived[p]), 0)
            << "page " << p + 1 << ": " << arrived[p].size() << " rows of " << arrived[p][0].size()
            << (p ? os_test::read_text(folder / "efax-send.log") : "");
}

TEST_F(EfaxTest, DeviceSendsToEfax) {
    const std::string prefix = folder / "efax-in";
    Program efax("efax", {"-d", modem, "-o1", "-l", "555 0103", "-v", "ewinchmr", "-r", prefix},
                     folder / "efax-receive.log");
    ASSERT_TRUE(efax.started());
    // efax waits for a call once it has set the modem up and says which class it uses.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (os_test::read_text(folder / "efax-receive.log").find(" in class 1") == std::string::npos &&
           std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string file = fax_file("two.tif", 2);
    fax::FaxJob job = job_to("555-0103", {file});
    const auto id = engine->send_fax(job);
    ASSERT_TRUE(engine->wait_until_idle(std::chrono::seconds(180)));
    efax.wait(std::chrono::seconds(30));
    const fax::LogEntry sent = entry(id);
    EXPECT_EQ(sent.state, fax::LogState::Completed) << sent.result << "\n"
                                                    << os_test::read_text(folder / "efax-receive.log");
    EXPECT_EQ(sent.pages_done, 2);
    EXPECT_EQ(sent.remote_id, "555 0103");
    const auto original = read_pages(file);
    for (int p = 0; p < 2; ++p) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%03d", p + 1);
        const auto arrived = read_pages(prefix + suffix);
        ASSERT_EQ(arrived.size(), 1u) << prefix + suffix;
        EXPECT_EQ(differing_pixels(original[p], arrived[0]), 0) << "page " << p + 1;
    }
}

} // namespace
} // namespace fax_test
