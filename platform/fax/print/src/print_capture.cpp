/*
 * Spools print jobs and turns them into fax files. submit_print_job copies a PDF, image or text
 * file and its title into a temporary dot-named folder inside the printer's spool folder, then
 * renames it to a .job folder, so a capture never sees a half-copied job.
 * PrintCapture::process_pending lists the .job folders in name order and claims each by renaming
 * it to .taken-PID. process_job then reads the title, asks the listener for the output name,
 * converts the data through a page source into a Fine fax file, and either removes the job and
 * reports it or moves it to failed with a reason file. In the same pass, jobs whose taking process
 * no longer exists are renamed back to .job and handled.
 */
#include "fax/print_capture.h"

#include "desktop/session.h"
#include "fax/fax_file.h"
#include "fax/page_sink.h"
#include "fax/page_source.h"
#include "os/whole_file.h"
#include "pdf_source.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace fax {

// The name becomes a folder under the session's fax-print folder, so only letters, digits, space,
// '-', '_' and '.' pass, with at most 64 characters; with no '/' allowed "../etc" fails, and ".."
// fails on its first character.
bool valid_printer_name(const std::string& name) {
    if (name.empty() || name.size() > 64 || name[0] == '.' || name[0] == ' ') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.';
    });
}

fs::path printer_spool_folder(const std::string& printer) {
    if (!valid_printer_name(printer)) throw PrintCaptureError("\"" + printer + "\" is not a valid printer name");
    try {
        const fs::path folder = desktop::session_subfolder("fax-print") / printer;
        fs::create_directories(folder);
        // The permissions are replaced with owner-only access on every call, even when the folder
        // already existed, because jobs and captured fax files live under it.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
        return folder;
    } catch (const desktop::Error& e) {
        // Session and filesystem errors both become PrintCaptureError, the one exception
        // corvfax-print catches per file.
        throw PrintCaptureError(e.what());
    } catch (const fs::filesystem_error& e) {
        throw PrintCaptureError(std::string("cannot make the print spool folder: ") + e.what());
    }
}

namespace {

std::string lower_extension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The extension a job's data is kept under: ".pdf" for a PDF whatever its name, else the
// file's own when it is an image or text kind the converter reads.
std::string job_kind(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    // The PDF test goes by content, so a PDF under any name is kept as data.pdf; a file shorter
    // than five bytes falls through to the extension test.
    if (in.gcount() == 5 && std::string(head, 5) == "%PDF-") return ".pdf";
    const std::string ext = lower_extension(file);
    // The lower-cased extension is compared, so "SCAN.TIF" is kept as data.tif; any other kind
    // yields the empty string, which submit_print_job refuses.
    for (const char* known : {".tif", ".tiff", ".bmp", ".pcx", ".dcx", ".txt", ".fmf", ".fmp"})
        if (ext == known) return ext;
    return {};
}

// Job names sort in the order the jobs came: time, then process and a counter.
std::string new_job_name() {
    // The counter is shared by every thread of the process and wraps at 10000; the 20-digit
    // zero-padded nanosecond time makes plain string order follow time order.
    static std::atomic<int> counter{0};
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    char name[80];
    std::snprintf(name, sizeof name, "%020lld-%d-%04d", static_cast<long long>(now), static_cast<int>(::getpid()),
                  counter.fetch_add(1) % 10000);
    return name;
}

fs::path job_data(const fs::path& job) {
    // Takes the entry whose stem is "data", whatever its extension; an empty path means none,
    // which process_job treats as a failed job.
    for (const auto& entry : fs::directory_iterator(job))
        if (entry.path().stem() == "data") return entry.path();
    return {};
}

// A job's title: empty when the job came without one.
std::string read_title(const fs::path& job) {
    os::FileRead read = os::read_regular_file((job / "title").string());
    // TooLarge and Unreadable leave the switch and reach the throw below; a read with no errno is
    // reported with EFBIG's message.
    switch (read.status) {
    case os::FileRead::Status::Read: return std::move(read.bytes);
    case os::FileRead::Status::NotFound: return {};
    case os::FileRead::Status::NotRegular: throw FileError("cannot read the job's title (it is not a regular file)");
    case os::FileRead::Status::TooLarge:
    case os::FileRead::Status::Unreadable: break;
    }
    throw FileError(std::string("cannot read the job's title (") + std::strerror(read.error != 0 ? read.error : EFBIG) +
                    ")");
}

} // namespace

std::string submit_print_job(const std::string& printer, const std::string& file, const std::string& title) {
    std::error_code ec;
    // The error_code overload keeps a missing or unreachable file from throwing filesystem_error;
    // both cases give "no such file".
    if (!fs::is_regular_file(file, ec)) throw PrintCaptureError(file + ": no such file");
    const std::string kind = job_kind(file);
    if (kind.empty()) throw PrintCaptureError(file + ": not a PDF, image or text file");
    const fs::path spool = printer_spool_folder(printer);
    // mkdtemp replaces the six X's in place, hence the writable string. A name that starts with
    // '.' and has no further dot has no extension, so process_pending ignores the folder while it
    // is being filled.
    std::string pattern = (spool / ".incoming-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw PrintCaptureError(spool.string() + ": cannot write the print spool");
    const fs::path incoming = pattern;
    const std::string name = new_job_name() + ".job";
    fs::copy_file(file, incoming / ("data" + kind), ec);
    if (!ec) {
        std::ofstream(incoming / "title", std::ios::binary) << title;
        // The job appears to captures only through this one rename of the whole folder, after the
        // data and title are in place.
        fs::rename(incoming, spool / name, ec);
    }
    // On a failed copy or rename, the temporary folder and anything already copied into it are
    // removed before the error is thrown.
    if (ec) {
        fs::remove_all(incoming);
        throw PrintCaptureError(file + ": cannot copy the job into the print spool (" + ec.message() + ")");
    }
    return name;
}

PrintCapture::PrintCapture(std::string printer_name) : printer_(std::move(printer_name)) {
    if (!valid_printer_name(printer_)) throw PrintCaptureError("\"" + printer_ + "\" is not a valid printer name");
}

void PrintCapture::set_printer_name(const std::string& name) {
    if (!valid_printer_name(name)) throw PrintCaptureError("\"" + name + "\" is not a valid printer name");
    printer_ = name;
}

int PrintCapture::process_pending() {
    const fs::path spool = spool_folder();
    std::vector<fs::path> jobs;
    // directory_iterator throws when the spool cannot be read; PrintCaptureControl catches this
    // and tries again at its next tick.
    for (const auto& entry : fs::directory_iterator(spool)) {
        if (!entry.is_directory()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext == ".job") {
            jobs.push_back(entry.path());
        } else if (ext.rfind(".taken-", 0) == 0) {
            // A job taken by a capture that has ended without finishing it goes back in line.
            const long owner = std::strtol(ext.c_str() + 7, nullptr, 10);
            // Only ESRCH, meaning no such process, gives a job back. A living owner (this process
            // included), an owner that cannot be signalled for another reason, or an unparsable
            // pid (0) leaves it taken.
            if (owner > 0 && ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH) {
                fs::path back = entry.path();
                back.replace_extension(".job");
                std::error_code ec;
                fs::rename(entry.path(), back, ec);
                if (!ec) jobs.push_back(back);
            }
        }
    }
    // Names start with the zero-padded submit time, so sorting the paths puts jobs in submit
    // order; a job given back above sorts by its .job name among the others.
    std::sort(jobs.begin(), jobs.end());
    int done = 0;
    for (const fs::path& job : jobs) {
        // Taken by renaming, so that a second capture on the same printer never converts it too;
        // the name says which process took it.
        fs::path taken = job;
        taken.replace_extension(".taken-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::rename(job, taken, ec);
        // A failed rename, as when another capture renamed the job first, skips it uncounted.
        if (ec) continue;
        if (process_job(taken)) ++done;
    }
    return done;
}

bool PrintCapture::process_job(const fs::path& job) {
    // The stem drops ".taken-PID", so the captured file, the failed job and its reason file all
    // carry the name the job was submitted under.
    const std::string id = job.stem().string();
    std::string title;
    // This is the default output spool/captured/ID.fmf; the listener may replace it through the
    // reference, and an empty answer fails the job.
    std::string name = (spool_folder() / "captured" / (id + ".fmf")).string();
    std::string reason;
    int pages = 0;
    try {
        title = read_title(job);
        std::error_code ec;
        // The folder is made even when the listener picks another path; a failure is ignored here
        // and meets the writer only if it writes there.
        fs::create_directories(spool_folder() / "captured", ec);
        if (listener_) listener_->PrintFileRequested(name);
        if (name.empty()) throw FileError("no file name was given for the fax file");
        const fs::path data = job_data(job);
        if (data.empty()) throw FileError("the job has no data");
        std::unique_ptr<PageSource> source =
            data.extension() == ".pdf" ? open_pdf_source(data.string()) : open_page_source(data.string());
        FaxFileWriter writer(name, Resolution::Fine);
        FaxFileSink sink(writer);
        normalise_pages(*source, sink);
        writer.commit();
        pages = writer.pages();
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // A failed job keeps its data in failed/ID.job beside ID.reason; process_pending looks only at
    // the spool's top level, so the job is not tried again.
    if (!reason.empty()) {
        const fs::path failed = spool_folder() / "failed";
        std::error_code ec;
        fs::create_directories(failed, ec);
        fs::rename(job, failed / (id + ".job"), ec);
        os::write_whole_file((failed / (id + ".reason")).string(),
                             "Print job \"" + title + "\" could not be made into a fax file: " + reason + "\n");
        return false;
    }
    // The job is removed before PrintFileReady fires, so the spool no longer holds it while the
    // handler runs.
    fs::remove_all(job);
    if (listener_) listener_->PrintFileReady(name, pages, title);
    return true;
}

} // namespace fax
