// Named pipes given where page files belong: every reader of the fax files refuses one at once,
// naming it, and never opens it for reading (which would wait for a writer for ever).
#include "fax/cover_page.h"
#include "fax/fax_file.h"
#include "fax/fax_page_preparer.h"
#include "fax/import_files.h"
#include "fax/page_source.h"
#include "test_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

using namespace fax;
using namespace fax_test;

namespace {

struct PipeCase {
    const char* name;
    const char* pipe;  // the pipe's name in the test's folder
    // Reads with the pipe in place; the error text it gives, empty when it gave none.
    std::function<std::string(const os_test::TempFolder&)> read;
};

std::string error_of(const std::function<void()>& read) {
    try {
        read();
    } catch (const FileError& e) {
        return e.what();
    }
    return {};
}

PrepareRequest request_for(const os_test::TempFolder& dir, std::vector<std::string> files, std::string cover) {
    PrepareRequest r;
    r.files = std::move(files);
    r.cover_page = std::move(cover);
    r.output_path = dir / "out.fmf";
    return r;
}

std::vector<PipeCase> pipe_cases() {
    return {
        {"ImportFiles", "page.tif", [](const auto& d) { return import_files(d / "out.fmf", d / "page.tif").error; }},
        {"PageSourceTiff", "page.tif", [](const auto& d) { return error_of([&] { open_page_source(d / "page.tif"); }); }},
        {"PageSourceBmp", "page.bmp", [](const auto& d) { return error_of([&] { open_page_source(d / "page.bmp"); }); }},
        {"PageSourcePcx", "page.pcx", [](const auto& d) { return error_of([&] { open_page_source(d / "page.pcx"); }); }},
        {"PageSourceText", "page.txt", [](const auto& d) { return error_of([&] { open_page_source(d / "page.txt"); }); }},
        {"FaxFileReader", "fax.fmf", [](const auto& d) { return error_of([&] { FaxFileReader reader(d / "fax.fmf"); }); }},
        {"CoverPage", "cover.pg", [](const auto& d) { return error_of([&] { CoverPage::load(d / "cover.pg"); }); }},
        {"PreparerCoverPage", "cover.pg",
         [](const auto& d) { return FaxPagePreparer().prepare(request_for(d, {}, d / "cover.pg")).error; }},
        {"PreparerFile", "page.tif",
         [](const auto& d) { return FaxPagePreparer().prepare(request_for(d, {d / "page.tif"}, "")).error; }},
    };
}

class NamedPipe : public ::testing::TestWithParam<PipeCase> {};

TEST_P(NamedPipe, IsRefusedAtOnceNamingIt) {
    const PipeCase& c = GetParam();
    os_test::TempFolder dir;
    const std::string pipe = dir / c.pipe;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto pending = std::async(std::launch::async, [&] { return c.read(dir); });
    const bool waited = pending.wait_for(std::chrono::seconds(20)) == std::future_status::timeout;
    if (waited) {
        // A writer that comes and goes lets a reader waiting on the pipe go on.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    const std::string error = pending.get();
    EXPECT_FALSE(waited) << "the reader waited on the pipe";
    EXPECT_NE(error.find(pipe), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.fmf"));
}

INSTANTIATE_TEST_SUITE_P(Readers, NamedPipe, ::testing::ValuesIn(pipe_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
