// Where the picture editing finds its pieces: the editor's command line and the hook library
// beside the control.
#pragma once

#include <filesystem>
#include <string>

// "mspaint.exe", a blank, then the picture's path in double quotes. A path holding quotes or
// ending in backslashes is escaped by the Windows quoting rules, so that it always reaches the
// editor as its one argument and nothing else.
std::string PaintCommandLine(const std::string& pic_path);

// The control module's help-file path: the module's file with the extension "hlp".
std::filesystem::path HelpFilePathOfModule(const void* address_in_module);

// The help path with its file name lower-cased and "cvnword.hlp" replaced by "cvnhook.dll";
// the folders keep their case (this file system tells cases apart). A name that then ends in
// ".dll" stands for the shared library beside it: "cvnhook.dll" is "libcvnhook.so". Any other
// help file name is left as it is, so no library is found there.
std::filesystem::path HookLibraryPath(const std::filesystem::path& help_file_path);
