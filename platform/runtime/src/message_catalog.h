// Message texts by number: the application's message file first, then the runtime's own.
#pragma once

#include <map>
#include <string>

namespace runtime::detail {

// Numbers of the runtime's own messages (texts in messages.txt).
enum MessageNumber {
  kMsgLibraryNotFound = 32850,
  kMsgReportLibraryNotFound = 32851,
  kMsgReportLibraryMalformed = 32852,
  kMsgMenuScriptMalformed = 32853,
  kMsgCannotOpenLibrary = 32874,
  kMsgEngineInitFailed = 53276,
  kMsgJdbFolder = 53277,
  kMsgUnknownEngine = 53278,
  kMsgScreenNotFound = 32900,
  kMsgScreenMalformed = 32901,
  kMsgProcedureNotFound = 32902,
  kMsgProcedureError = 32903,
  kMsgKeyScriptError = 32904,
  kMsgBadOption = 32905,
  kMsgBadInstall = 32906,
  kMsgBadBundle = 32907,
};

class MessageCatalog {
 public:
  MessageCatalog();
  // Reads an application message file ("NUMBER text" lines, # comments). False with the line's
  // reason in *error when a line is malformed; the catalogue is left as it was then.
  bool load_application_file(const std::string& path, std::string* error);
  void forget_application();
  // "" when the number is unknown; the pointer stays valid until the application is forgotten.
  const char* text(int number) const;

 private:
  std::map<int, std::string> builtin_;
  std::map<int, std::string> application_;
};

// Parses "NUMBER text" lines into *out; false with "line N: reason" in *error.
bool parse_message_text(const std::string& text, std::map<int, std::string>* out, std::string* error);

// The text of a message number followed by a detail, for error lines ("Screen not found: x").
std::string message_with(int number, const std::string& detail);

}  // namespace runtime::detail
