// A file written whole or not at all by a writer that needs a file name of its own (an image
// or TIFF library): the writer fills a temporary file in the destination's folder, and commit()
// renames it over the destination. Until then, and whenever a step fails, the destination
// keeps its old contents and the temporary file is removed.
#pragma once

#include <string>

namespace os {

class ReplacementFile {
 public:
  explicit ReplacementFile(const std::string& destination);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Empty when the temporary file exists, else why it could not be made.
  const std::string& error() const { return error_; }
  const std::string& temp_path() const { return temp_path_; }

  // Flushes the temporary file to disk, gives it the destination's permissions and renames it
  // over the destination. Returns an empty text or the reason it failed.
  std::string commit();

 private:
  std::string destination_;
  std::string temp_path_;
  std::string error_;
  bool replaces_ = false;  // a file stood at the destination when the temporary was made
  bool committed_ = false;
};

}  // namespace os
