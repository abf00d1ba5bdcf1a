// corvfax-exchange: sends fax pages from port 1 to port 2 of the virtual exchange through the
// fax engine and shows what happens: every status of both devices, the log entries and the
// file received. With --sample it first writes sample fax pages of its own (three, or --pages N).
//
//   corvfax-exchange [--folder DIR] [--realtime] [--ecm] [--low] [--quiet] [--sample [--pages N] | FILE.tif...]
#include "fax/engine/fax_engine.h"
#include "fax/engine/fax_file_only_preparer.h"

#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Each print happens while m_ is held, so the lines of the two devices and of the log callbacks
// never run into each other when callbacks overlap.
class PrintingListener final : public fax::EngineListener {
public:
    bool quiet = false; // only the ends of the call, not every page

    void fax_status(int device, fax::CallStatus status, const fax::DeviceStatus& s) override {
        // The quiet check comes before the lock, so dropped statuses never wait on it; only these
        // four page statuses are dropped, and the start and end of each call still print.
        if (quiet && (status == fax::CallStatus::SendingPage || status == fax::CallStatus::PageSent ||
                      status == fax::CallStatus::ReceivingPage || status == fax::CallStatus::PageReceived))
            return;
        std::lock_guard lk(m_);
        std::printf("device %d: %2d %-20s pages %d/%d %3d%% speed %5d remote \"%s\"\n", device,
                    static_cast<int>(status), s.text.c_str(), s.pages_done, s.pages, s.percentage,
                    s.connect_speed, s.remote_id.c_str());
    }
    // Both log callbacks share say, which casts the id to long long so that %lld matches it
    // whatever type std::int64_t is.
    void log_added(std::int64_t id) override { say("log entry %lld added", id); }
    void fax_received(std::int64_t id) override { say("fax received as log entry %lld", id); }

private:
    // The format must hold exactly one %lld and no newline; say adds the newline itself.
    void say(const char* format, std::int64_t id) {
        std::lock_guard lk(m_);
        std::printf(format, static_cast<long long>(id));
        std::printf("\n");
    }
    std::mutex m_;
};

// Pages of text-like bars, written as a TIFF Class F file.
void write_sample(const std::string& path, bool fine, int pages) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    // Fine pages have 2200 rows at 196 dpi and standard pages 1100 at 98 dpi, so both are about
    // 11.2 inches long.
    const int rows = fine ? 2200 : 1100;
    for (int p = 0; p < pages; ++p) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // A width of 1728 pixels is 1728 / 8 = 216 bytes, which is the row buffer's size below.
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1728);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
        TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, 204.0);
        TIFFSetField(t, TIFFTAG_YRESOLUTION, fine ? 196.0 : 98.0);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // All rows go in one strip, so each page is a single strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(t, TIFFTAG_PAGENUMBER, p, pages);
        std::vector<unsigned char> row(216);
        for (int y = 0; y < rows; ++y) {
            // Under PHOTOMETRIC_MINISWHITE a 0 byte is white and 0xff is black, so each row starts
            // blank.
            std::fill(row.begin(), row.end(), 0);
            const int line = y / (fine ? 40 : 20);
            if (y % (fine ? 40 : 20) < (fine ? 24 : 12) && line % 7 != 6)
                for (int x = 20; x < 190 - (line * 13 + p * 29) % 60; ++x)
                    if ((x * 7 + line) % 11 != 0) row[x] = 0xff;
            TIFFWriteScanline(t, row.data(), y, 0);
        }
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
}

// The clock counts CPU time of every thread in the process, so work done by the engine's own
// threads is included.
double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    fax::EngineOptions options;
    fax::FaxJob job;
    job.recipient_name = "Demo Recipient";
    job.recipient_fax = "555-0102";
    job.sender_name = "corvfax-exchange";
    job.station_id = "555-0101";
    bool sample = false;
    int sample_pages = 3;
    PrintingListener listener;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes a value and comes last falls through to the "--" branch and is
        // reported as a usage error.
        if (arg == "--folder" && i + 1 < argc) options.folder = argv[++i];
        else if (arg == "--realtime") options.pace = fax::Pace::Realtime;
        else if (arg == "--ecm") job.ecm = true;
        else if (arg == "--low") job.resolution = 0;
        else if (arg == "--sample") sample = true;
        else if (arg == "--pages" && i + 1 < argc) sample_pages = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--quiet") listener.quiet = true;
        else if (arg.rfind("--", 0) == 0) {
            std::cerr << "usage: corvfax-exchange [--folder DIR] [--realtime] [--ecm] [--low] [--quiet] "
                         "[--sample [--pages N] | FILE.tif...]\n";
            return 2;
        } else job.files.push_back(arg);
    }
    options.listener = &listener;
    options.preparer = std::make_shared<fax::FaxFileOnlyPreparer>();
    try {
        fax::FaxEngine engine(options);
        std::printf("server folder %s\n", engine.folder().c_str());
        // Only a folder without lines is set up; a folder used before keeps its lines and options.
        if (engine.lines().empty()) {
            engine.set_line(1, "555-0101");
            engine.set_line(2, "555-0102");
            engine.auto_detect();
            engine.set_server_option("AutoReceive", "ON");
        }
        if (sample) {
            // The sample is written into the engine's folder once the engine has opened it. It is
            // fine unless the resolution is not 1, as after --low sets 0.
            job.files.push_back(engine.folder() + "/sample-pages.tif");
            write_sample(job.files.back(), job.resolution == 1, sample_pages);
        }
        if (job.files.empty()) {
            std::cerr << "corvfax-exchange: name the fax files to send, or --sample\n";
            return 2;
        }
        for (int i = 0; i < engine.device_count(); ++i)
            std::printf("device %d: %s\n", i, engine.device(i).description().c_str());
        const double cpu_before = cpu_seconds();
        const auto id = engine.send_fax(job);
        // The wait's result is not checked; the sent fax's log state alone decides the exit code.
        engine.wait_until_idle(std::chrono::hours(2));
        const double cpu = cpu_seconds() - cpu_before;
        const auto sent = engine.log_entry(id);
        // Faxes received in this run are the entries in state 16 with ids above the sent fax's.
        const auto got = engine.logs({"state = 16 AND id > ?", {id}});
        if (!sent) return 1;
        std::printf("sent: log %lld state %d result \"%s\" pages %d/%d line time %d s\n",
                    static_cast<long long>(sent->id), static_cast<int>(sent->state), sent->result.c_str(),
                    sent->pages_done, sent->pages, sent->duration_seconds);
        for (const auto& r : got)
            std::printf("received: log %lld pages %d from \"%s\" file %s\n", static_cast<long long>(r.id), r.pages,
                        r.remote_id.c_str(), r.fax_file.c_str());
        // The cpu > 0 check avoids dividing by zero. For example, 60 s of line time in 0.5 s of
        // CPU prints 120.
        if (cpu > 0)
            std::printf("line seconds per CPU second: %.0f (%d s of line in %.3f s of CPU)\n",
                        sent->duration_seconds / cpu, sent->duration_seconds, cpu);
        // The exit code is 0 only for a completed fax, 1 for any other state or an engine error,
        // and 2 for a usage error.
        return sent->state == fax::LogState::Completed ? 0 : 1;
    } catch (const fax::EngineError& error) {
        std::cerr << "corvfax-exchange: error " << error.number() << ": " << error.what() << "\n";
        return 1;
    }
}
