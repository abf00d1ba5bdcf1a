// Named pipes given as a fax's files: refused when the fax is sent, and, when a queued fax's file
// has become one by its call, a failed attempt; neither ever opens the pipe for reading, which
// would hold the caller's (or the engine's) thread until some writer came.
#include "engine_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

namespace fax_test {
namespace {

using fax::EngineErrc;

// A writer that comes and goes lets a reader waiting on the pipe go on.
void release(const std::string& pipe) {
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
}

struct PipeJob {
    const char* name;
    void (*place)(fax::FaxJob& job, const std::string& pipe);
};

class NamedPipeJob : public EngineTest, public ::testing::WithParamInterface<PipeJob> {};

TEST_P(NamedPipeJob, IsRefusedAtOnceAndNothingIsQueued) {
    const std::string pipe = folder / "pipe.tif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fax::FaxJob job = job_to("555-0102", {fax_file("one.tif", 1)});
    GetParam().place(job, pipe);
    auto pending = std::async(std::launch::async, [&]() -> std::string {
        try {
            engine->send_fax(job);
            return "queued";
        } catch (const fax::EngineError& e) {
            return e.code() == EngineErrc::FileUnreadable ? e.what() : "another error: " + std::string(e.what());
        }
    });
    const bool waited = pending.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
    if (waited) release(pipe);
    const std::string said = pending.get();
    EXPECT_FALSE(waited) << "send_fax waited on the pipe";
    EXPECT_NE(said.find(pipe + " cannot be read: it is not a regular file"), std::string::npos) << said;
    settle();
    EXPECT_TRUE(engine->logs({}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, NamedPipeJob,
    ::testing::Values(PipeJob{"AsAFile", [](fax::FaxJob& j, const std::string& p) { j.files.push_back(p); }},
                      PipeJob{"AsTheCoverPage", [](fax::FaxJob& j, const std::string& p) { j.cover_page = p; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AQueuedFaxWhoseFileBecameANamedPipeFailsItsCall) {
    const std::string file = fax_file("one.tif", 1);
    fax::FaxJob job = job_to("555-0102", {file});
    job.date = "12-16-2026";
    const auto id = engine->send_fax(job);
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    clock.advance(std::chrono::hours(24));
    // Should the engine wait on the pipe (holding its lock, so that no call of the test gets
    // through), writers that come and go from another thread let it on each time.
    std::atomic<bool> done{false}, released{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (; !done; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            released = true;
            release(file);
        }
    });
    const bool idle = engine->wait_until_idle(std::chrono::seconds(60));
    done = true;
    watchdog.join();
    EXPECT_FALSE(released) << "the engine waited on the pipe";
    ASSERT_TRUE(idle);
    const fax::LogEntry e = entry(id);
    EXPECT_EQ(e.state, fax::LogState::Failed);
    EXPECT_NE(e.result.find(file), std::string::npos) << e.result;
    EXPECT_TRUE(received().empty());
}

} // namespace
} // namespace fax_test
