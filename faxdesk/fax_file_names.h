// Names for new fax files: the send form's converted files ("Fax<n>.fmf" in the program
// folder) and captured print jobs ("Fax<n>.<ext>" in the program folder's short form). Each
// kind has its own 16-bit counter that goes on for the whole run; a name is skipped when its
// file exists, and also when either kind has already handed it out in this run (the two
// kinds name files in the same folder, so a name given out but not yet written must not be
// given out again by the other).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "short_path.h"

namespace faxdesk {

class FaxFileNames {
public:
    // programDirectory ends with "/"; shortPath asks the system for short forms.
    explicit FaxFileNames(std::string programDirectory, ShortPathQuery shortPath = SystemShortPath);

    // The full path of a fax file that does not exist yet. A counter that would pass 32767
    // raises automation error 6 (Overflow), at this call and every later one.
    std::string NewFaxFileName();
    // The short path of a file for a captured print job, with the given extension; the same
    // overflow rule.
    std::string NewPrintFileName(const std::string& extension);

    std::int16_t FaxFileCounter() const { return fax_file_counter_; }
    std::int16_t PrintFileCounter() const { return print_file_counter_; }
    const std::string& ShortProgramDirectory() const { return short_program_directory_; }
    // Where the counters stand, for a run that has already handed out many names.
    void SetCounters(std::int16_t faxFileCounter, std::int16_t printFileCounter);

private:
    void FindShortProgramDirectory();
    bool Taken(const std::string& path) const;
    void Issue(const std::string& path);
    std::string IssuedKey(const std::string& path) const;

    std::string program_directory_;
    ShortPathQuery short_path_;
    std::int16_t fax_file_counter_ = 0;
    std::int16_t print_file_counter_ = 0;
    std::string short_program_directory_;
    std::set<std::string> issued_;
};

// The process's one set of counters, over the monitor's fax file folder (FaxFileFolder).
FaxFileNames& ProgramFaxFileNames();
// The folder of the running program, ending with "/".
std::string ProgramDirectory();

// Where the monitor writes its fax and print files, ending with "/": the program's folder when
// it can be written; else the private folder "corvane/fax" in the user's data folder
// (dataHome: $XDG_DATA_HOME when it is an absolute path, else home + "/.local/share"): it and
// "corvane" are made with mode 0700 when missing and lose the rights of others when they exist.
// When that folder cannot be made either, the program's folder (and the writes there fail with
// their own errors).
std::string ChooseFaxFileFolder(const std::string& programDirectory, bool programDirectoryWritable,
                                const std::string& xdgDataHome, const std::string& home);
// ChooseFaxFileFolder for the running program and its environment.
std::string FaxFileFolder();

// Shortcuts through ProgramFaxFileNames().
std::string NewFaxFileName();
std::string NewPrintFileName(const std::string& extension);

}  // namespace faxdesk
