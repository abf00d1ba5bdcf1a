// A desktop opener for tests: it records what it was asked to open and answers as told, so no
// program of the desktop starts.
#pragma once

#include <string>
#include <vector>

#include "os/desktop_opener.h"

namespace os {

class RecordingOpener final : public DesktopOpener {
 public:
  bool open(const std::string& target) override {
    opened.push_back(target);
    return answer;
  }

  std::vector<std::string> opened;
  bool answer = true;
};

}  // namespace os
