// Help files shown to the user, at their contents or at one numbered topic.
#pragma once

#include <string>

namespace os {

enum class HelpCommand { Contents, Context };

class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // `owner` is the window asking (0 for none); `context` is the topic number for Context.
  virtual bool show(int owner, const std::string& help_file, HelpCommand command,
                    unsigned long context) = 0;
};

// Opens the help file with the desktop opener. A desktop handler has no way to be told a topic,
// so every request shows the file from its start.
class DesktopHelpViewer final : public HelpViewer {
 public:
  bool show(int owner, const std::string& help_file, HelpCommand command,
            unsigned long context) override;
};

HelpViewer& help_viewer();
// Puts `replacement` in place (it must outlive its use); null restores the desktop viewer.
void use_help_viewer(HelpViewer* replacement);

}  // namespace os
