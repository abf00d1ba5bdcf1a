// The files opened last, newest first, kept in the program's profile ("cvnwhite.ini" in
// $XDG_CONFIG_HOME/corvane, else ~/.config/corvane) under [Recent File List] as File1 ... FileN.
// No menu shows the list; the profile is rewritten whole after each change.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cvnwhite {

class RecentFileList {
 public:
  // Reads the list from the profile at path (empty: the program's profile); at most `size` files.
  explicit RecentFileList(std::size_t size, std::string path = {});

  // Puts the file first (once); the oldest beyond the size go. False when the profile could not
  // be written (the list in memory is changed all the same), and for a name with a line break,
  // which the profile cannot hold (the list stays as it was).
  bool Add(const std::string& file);
  const std::vector<std::string>& files() const { return files_; }
  const std::string& path() const { return path_; }

  static std::string ProgramProfile();

 private:
  bool Write() const;

  std::size_t size_;
  std::string path_;
  std::vector<std::string> files_;
};

}  // namespace cvnwhite
