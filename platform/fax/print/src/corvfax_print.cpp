// corvfax-print [--printer NAME] FILE...: prints PDF, image or text files to the fax printer,
// which drops each as a job into its spool folder for the print capture to turn into a fax.
#include "fax/print_capture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::string printer = fax::kDefaultPrinterName;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--printer") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "corvfax-print: --printer needs a printer name\n");
                return 2;
            }
            printer = argv[++i];
        } else if (arg == "--help") {
            std::printf("usage: corvfax-print [--printer NAME] FILE...\n");
            return 0;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: corvfax-print [--printer NAME] FILE...\n");
        return 2;
    }
    if (!fax::valid_printer_name(printer)) {
        std::fprintf(stderr, "corvfax-print: \"%s\" is not a valid printer name\n", printer.c_str());
        return 2;
    }
    int failed = 0;
    for (const std::string& file : files) {
        try {
            const std::string job =
                fax::submit_print_job(printer, file, std::filesystem::path(file).filename().string());
            std::printf("%s: queued on %s as %s\n", file.c_str(), printer.c_str(), job.c_str());
        } catch (const fax::PrintCaptureError& e) {
            std::fprintf(stderr, "corvfax-print: %s\n", e.what());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
