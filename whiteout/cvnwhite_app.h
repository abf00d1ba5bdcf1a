// The application object: start-up from the command line, the one document with its window and
// view, the framework's file commands (new, open, save, exit, print) and the about box.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "cvnwhite_doc.h"
#include "main_frame.h"
#include "recent_file_list.h"

namespace automation {
class LocalServer;
}

namespace cvnwhite {

class CCvnwhiteView;
class CCvnwhiteAutomation;
class CEmbeddingServer;

class CCvnwhiteApp : public CommandTarget {
 public:
  CCvnwhiteApp();
  ~CCvnwhiteApp() override;
  CCvnwhiteApp(const CCvnwhiteApp&) = delete;
  CCvnwhiteApp& operator=(const CCvnwhiteApp&) = delete;

  // Start-up with the program's arguments (the program's name left out). False when the program
  // is to end at once, with exit_code().
  bool InitInstance(const std::vector<std::string>& args);
  int exit_code() const { return exit_code_; }
  // The program ends the event loop once its window closes (off for tests that keep running).
  void SetQuitOnClose(bool quit) { quit_on_close_ = quit; }

  CCvnwhiteDoc& document() { return doc_; }
  // The four files opened last (read at start-up; nothing before InitInstance).
  const RecentFileList* recent_files() const { return recent_ ? &*recent_ : nullptr; }
  CMainFrame& main_frame() { return *frame_; }
  CCvnwhiteView& view() { return *view_; }
  std::shared_ptr<CCvnwhiteAutomation> automation_object() const { return automation_; }
  // The container's side while the document is served embedded (nullptr otherwise).
  CEmbeddingServer* embedding_server() const { return embedding_.get(); }

  // CommandTarget
  bool OnCommand(int id) override;
  std::optional<bool> CommandEnabled(int id) const override;

  void OnFileNew();
  void OnFileOpen();
  void OnFileSave();
  void OnAppExit();
  void OnAppAbout();
  // With the print dialog, or straight to the printer named (empty: the default printer).
  void OnFilePrint();
  bool PrintTo(const std::string& printer_name);

 private:
  bool CreateFrame();
  void RefreshFrame();
  bool StartAutomation();
  bool RemoveRegistration();
  bool StartEmbedding();
  void AddToRecentFileList(const std::string& path);

  CCvnwhiteDoc doc_;
  std::unique_ptr<CMainFrame> frame_;
  CCvnwhiteView* view_ = nullptr;  // owned by its window's parent
  std::shared_ptr<CCvnwhiteAutomation> automation_;
  std::unique_ptr<automation::LocalServer> server_;
  std::unique_ptr<CEmbeddingServer> embedding_;
  std::optional<RecentFileList> recent_;
  std::string program_path_;
  int exit_code_ = 0;
  bool quit_on_close_ = false;
};

}  // namespace cvnwhite
