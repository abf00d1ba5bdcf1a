#include "fax_file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <utility>

#include "automation/error.h"
#include "directory_of.h"
#include "os/directory.h"

namespace faxdesk {
namespace {

// Any entry of that name blocks a new file, a folder or a dangling link included.
bool EntryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void Advance(std::int16_t& counter) {
    if (counter == INT16_MAX) throw automation::Error(automation::ErrorCode::Overflow);
    ++counter;
}

std::string TrimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

FaxFileNames::FaxFileNames(std::string programDirectory, ShortPathQuery shortPath)
    : program_directory_(std::move(programDirectory)), short_path_(std::move(shortPath)) {
    if (program_directory_.empty() || program_directory_.back() != '/') program_directory_ += '/';
}

void FaxFileNames::SetCounters(std::int16_t faxFileCounter, std::int16_t printFileCounter) {
    fax_file_counter_ = faxFileCounter;
    print_file_counter_ = printFileCounter;
}

std::string FaxFileNames::NewFaxFileName() {
    for (;;) {
        const std::string name =
            program_directory_ + "Fax" + std::to_string(fax_file_counter_) + ".fmf";
        Advance(fax_file_counter_);
        if (!Taken(name)) {
            Issue(name);
            return name;
        }
    }
}

void FaxFileNames::FindShortProgramDirectory() {
    std::string first_name;
    if (auto entries = os::list_directory(program_directory_); entries && !entries->empty())
        first_name = entries->front().name;
    if (auto short_form = short_path_(program_directory_ + first_name))
        short_program_directory_ = DirectoryOf(*short_form);
}

std::string FaxFileNames::NewPrintFileName(const std::string& extension) {
    if (short_program_directory_.empty()) FindShortProgramDirectory();
    // Without a short form the name goes into the program folder by its long name, never into
    // whatever folder the process happens to run in; the short form is asked for again next time.
    const std::string& directory =
        short_program_directory_.empty() ? program_directory_ : short_program_directory_;
    for (;;) {
        const std::string name = TrimBlanks(directory + "Fax" +
                                            std::to_string(print_file_counter_) + "." + extension);
        Advance(print_file_counter_);
        if (!Taken(name)) {
            Issue(name);
            return name;
        }
    }
}

// The long and the short form of a folder are the same folder: names are compared by their
// canonical folder and their file name.
std::string FaxFileNames::IssuedKey(const std::string& path) const {
    const std::string directory = DirectoryOf(path);
    const std::string file = path.substr(directory.size());
    if (auto canonical = SystemShortPath(directory.empty() ? "./" : directory)) return *canonical + file;
    return path;
}

bool FaxFileNames::Taken(const std::string& path) const {
    return EntryExists(path) || issued_.count(IssuedKey(path)) != 0;
}

void FaxFileNames::Issue(const std::string& path) { issued_.insert(IssuedKey(path)); }

std::string ProgramDirectory() {
    if (auto self = SystemShortPath("/proc/self/exe")) return DirectoryOf(*self);
    return "./";
}

std::string ChooseFaxFileFolder(const std::string& programDirectory, bool programDirectoryWritable,
                                const std::string& xdgDataHome, const std::string& home) {
    if (programDirectoryWritable) return programDirectory;
    std::string dataHome = xdgDataHome;
    if (dataHome.empty() || dataHome.front() != '/') {
        if (home.empty() || home.front() != '/') return programDirectory;  // no home to fall back on
        dataHome = home + "/.local/share";
    }
    const std::filesystem::path ours = std::filesystem::path(dataHome) / "corvane", folder = ours / "fax";
    // Private, with the folder of ours above it: the fax files hold what was faxed, and the fax
    // server keeps its store here too.
    if (os::make_private_folder(ours.string()) != 0 || os::make_private_folder(folder.string()) != 0)
        return programDirectory;
    return folder.string() + "/";
}

std::string FaxFileFolder() {
    const std::string program = ProgramDirectory();
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    return ChooseFaxFileFolder(program, ::access(program.c_str(), W_OK) == 0, env("XDG_DATA_HOME"), env("HOME"));
}

FaxFileNames& ProgramFaxFileNames() {
    static FaxFileNames names(FaxFileFolder());
    return names;
}

std::string NewFaxFileName() { return ProgramFaxFileNames().NewFaxFileName(); }
std::string NewPrintFileName(const std::string& extension) {
    return ProgramFaxFileNames().NewPrintFileName(extension);
}

}  // namespace faxdesk
