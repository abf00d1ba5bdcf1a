#pragma once
// Print capture: print jobs dropped by corvfax-print into a spool folder of the printer, in the
// session's private folder, become fax files. For each job the listener first names the fax file
// (PrintFileRequested, the name passed by reference), then the job is written there as a fax file
// and PrintFileReady reports it with its page count and the job's title. A job that cannot be
// converted moves to the printer's "failed" folder with a ".reason" file beside it.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fax {

class PrintCaptureListener {
public:
    virtual ~PrintCaptureListener() = default;
    virtual void PrintFileRequested(std::string& name) = 0;
    virtual void PrintFileReady(const std::string& name, int pages, const std::string& title) = 0;
};

class PrintCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr const char* kDefaultPrinterName = "Fax";

// A printer name is a folder name in the spool: letters, digits, blanks, "-", "_" and ".", not
// starting with "." or a blank, at most 64 characters.
bool valid_printer_name(const std::string& name);

// The printer's spool folder: "fax-print/<printer>" in the session folder (created, private).
// PrintCaptureError for an invalid printer name or a session folder that is not private.
std::filesystem::path printer_spool_folder(const std::string& printer);

// Drops a copy of file into the printer's spool as one job, whole: it appears complete or not at
// all. The kind (PDF, image or text) is taken from the file. Returns the job's name;
// PrintCaptureError naming the file when it is missing or of no kind that is printed.
std::string submit_print_job(const std::string& printer, const std::string& file, const std::string& title);

class PrintCapture {
public:
    explicit PrintCapture(std::string printer_name = kDefaultPrinterName);

    const std::string& printer_name() const { return printer_; }
    void set_printer_name(const std::string& name); // PrintCaptureError when invalid
    std::filesystem::path spool_folder() const { return printer_spool_folder(printer_); }
    void set_listener(PrintCaptureListener* listener) { listener_ = listener; }

    // Converts the jobs waiting, oldest first; returns how many became fax files.
    int process_pending();

private:
    bool process_job(const std::filesystem::path& job);

    std::string printer_;
    PrintCaptureListener* listener_ = nullptr;
};

} // namespace fax
