// The controls' debug log: a text file beside the control's library, named like the library
// with ".log". Each line is the local time "%Y-%m-%d %H:%M:%S", ": " and the message. The file is
// opened, written and closed for every line, so lines of several controls interleave whole; a
// file that cannot be opened loses the line without a word. Callers decide whether to log. A
// writer killed while appending can cut only its own last line; the next line starts on a line
// of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

class CDebugLog {
public:
    enum class LineEnd { LF, CRLF };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // A log in the given file (tests point it elsewhere); the clock defaults to the system's.
    explicit CDebugLog(std::filesystem::path file, LineEnd lineEnd = LineEnd::LF, Clock clock = {});

    // The log file of the library (or program) that holds the given address: its folder, and its
    // file name up to the first "." in lower case with ".log" ("libNIVOR_TreeView.so" gives
    // "libnivor_treeview.log"). Empty when the module cannot be found.
    static std::filesystem::path PathBesideModule(const void* addressInModule);

    // Appends one line. Password values (PWD=, Password=, braced or quoted) are cut out of the
    // text first, and line breaks in it become blanks, so that every line of the file starts
    // with its time.
    void WriteLog(std::string_view text) const;

    const std::filesystem::path& Path() const { return m_file; }

private:
    std::filesystem::path m_file;
    LineEnd m_lineEnd;
    Clock m_clock;
};

// The line without its end: local time, ": ", text.
std::string FormatLogLine(std::chrono::system_clock::time_point when, std::string_view text);
