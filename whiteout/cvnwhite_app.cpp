/*
 * Runs the program's start-up and its commands around one document, one main frame and one view.
 * InitInstance parses the arguments and then does one of two things. It may end at once with an
 * exit code, for a usage error, unregistration or printing. Otherwise it builds the frame and
 * either hands control to an automation or embedding connection, or opens the named page and shows
 * the window. OnCommand offers each command to the embedding server first when there is one, else
 * runs it on the document and refreshes the frame's title and command states. A successful save
 * becomes a posted close of the frame, and that close ends the event loop only when quit_on_close_
 * is set.
 */
#include "cvnwhite_app.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "about_dialog.h"
#include "automation/local_server.h"
#include "automation/registry.h"
#include "commands.h"
#include "cvnwhite_view.h"
#include "document_automation.h"
#include "embedding_server.h"
#include "page_printer.h"
#include "print_dialogs.h"
#include "registration.h"
#include "resources.h"
#include "scroll_frame.h"
#include "ui/dialogs.h"

namespace cvnwhite {


CCvnwhiteApp::CCvnwhiteApp() = default;

// The embedding server goes first because its destructor hands its borrowed content widget back to
// the main frame, so the frame must still exist. The frame goes last of these, and the view with
// it; the view's destructor still reaches doc_, which as the first declared member outlives this
// body.
CCvnwhiteApp::~CCvnwhiteApp() {
  embedding_.reset();
  server_.reset();
  automation_.reset();
  frame_.reset();  // the view goes with its window
}

bool CCvnwhiteApp::CreateFrame() {
  // The frame must exist before the view, whose window is a child of the frame's scroll area; that
  // parent owns view_, so nothing here deletes it.
  frame_ = std::make_unique<CMainFrame>(*this);
  view_ = new CCvnwhiteView(doc_, frame_->scroll_frame());
  if (!view_->Create()) return false;
  view_->SetAcceleratorHandler(
      [this](unsigned modifiers, unsigned key) { return frame_->HandleAccelerator(modifiers, key); });
  doc_.SetMessageOwner(frame_.get());
  // A guarded pointer, so a close posted after the frame is gone does nothing instead of touching
  // a deleted window.
  QPointer<CMainFrame> frame = frame_.get();
  // A successful save ends the program, once the events in hand have been handled.
  doc_.SetCloseRequest([frame] {
    QTimer::singleShot(0, frame, [frame] {
      if (frame) frame->close();
    });
  });
  // The frame closes only when SaveModified agrees: a cancel in the save prompt, or a failed save,
  // keeps the window open.
  frame_->SetCloseCheck([this] { return doc_.SaveModified(); });
  frame_->SetClosedHandler([this] {
    // With quit_on_close_ false the event loop keeps running after the window closes.
    if (quit_on_close_) QCoreApplication::exit(0);
  });
  return true;
}

void CCvnwhiteApp::RefreshFrame() {
  if (!frame_ || frame_->IsClosed()) return;
  frame_->SetDocumentTitle(doc_.GetTitle());
  frame_->UpdateCommandUI();
}

// Exit codes: 2 for a bad command line or a register request, 1 for any failure (unregistering,
// building the window, a missing connection, opening the page or printing), 0 otherwise.
bool CCvnwhiteApp::InitInstance(const std::vector<std::string>& args) {
  using Shell = CommandLineInfo::Shell;
  const CommandLineInfo info = ParseCommandLine(args);
  if (!info.error.empty()) {
    std::cerr << "cvnwhite: " << info.error << "\n"
              << "usage: cvnwhite [PAGE] | /p PAGE | /pt PAGE PRINTER | /Automation | /Unregserver\n";
    exit_code_ = 2;
    return false;
  }
  if (info.shell == Shell::Unregister) {
    exit_code_ = RemoveRegistration() ? 0 : 1;
    return false;
  }
  if (info.shell == Shell::Register) {
    // The program never writes its own registration: the installer's step does.
    std::cerr << "cvnwhite: the editor does not register itself; cvnwhite-install registers "
              << kProgId << " (cvnwhite-install [PROGRAM])\n";
    exit_code_ = 2;
    return false;
  }
  // The list is made only after the command-line checks, so the usage, register and unregister
  // paths never touch it; until then recent_files() returns nullptr.
  recent_.emplace(4);  // the program's profile keeps the four files opened last
  if (!CreateFrame()) {
    exit_code_ = 1;
    return false;
  }
  // These modes return before any file is opened and before the window is shown, leaving the event
  // loop to serve the connection.
  if (info.shell == Shell::Automation) return StartAutomation();
  if (info.shell == Shell::Embedding) return StartEmbedding();

  // The page is read before the print modes are checked, so /p and /pt print the page named on the
  // command line; a failed open has already been shown by the document and ends with exit code 1.
  if (!info.file.empty()) {
    if (!doc_.OnOpenDocument(info.file)) {
      exit_code_ = 1;
      return false;
    }
    doc_.SetPathName(info.file);
    AddToRecentFileList(info.file);
  }
  // Printing returns false, so the program ends with the print result as its exit code and the
  // window is never shown.
  if (info.shell == Shell::Print || info.shell == Shell::PrintTo) {
    exit_code_ = PrintTo(info.printer) ? 0 : 1;
    return false;
  }
  RefreshFrame();
  frame_->showMaximized();
  view_->SetFocus();
  // Once the window is maximized, the view sizes its scroll area to the page at the current zoom.
  view_->OnUpdate(nullptr, kHintPageOrZoom);
  return true;
}

bool CCvnwhiteApp::StartAutomation() {
  // A negative descriptor means no client connection was handed to the process, so there is
  // nothing to serve.
  const int fd = automation::LocalServer::automation_fd();
  if (fd < 0) {
    std::cerr << "cvnwhite: started for automation without a client connection\n";
    exit_code_ = 1;
    return false;
  }
  automation_ = std::make_shared<CCvnwhiteAutomation>(doc_);
  // The object keeps the program alive; when the client lets go, the program ends.
  server_ = std::make_unique<automation::LocalServer>(automation_, fd, [] { QCoreApplication::exit(0); });
  return true;
}

bool CCvnwhiteApp::StartEmbedding() {
  const int fd = automation::EmbeddingChannel::embedding_fd();
  if (fd < 0) {
    std::cerr << "cvnwhite: started embedded without a container connection\n";
    exit_code_ = 1;
    return false;
  }
  // The automation side is served too when the container holds it; the program lives while
  // its container does and ends when the container lets go or goes away.
  if (automation::LocalServer::automation_fd() >= 0) {
    automation_ = std::make_shared<CCvnwhiteAutomation>(doc_);
    server_ = std::make_unique<automation::LocalServer>(automation_, automation::LocalServer::automation_fd(),
                                                        [] { QCoreApplication::exit(0); });
  }
  // The embedding server's constructor uses the main frame and the document, which CreateFrame has
  // already set up.
  embedding_ = std::make_unique<CEmbeddingServer>(*this, fd);
  return true;
}

void CCvnwhiteApp::AddToRecentFileList(const std::string& path) {
  // recent_ is empty only before InitInstance sets it up. A failed write is only reported; the
  // open still counts as done.
  if (recent_ && !recent_->Add(path))
    std::cerr << "cvnwhite: cannot write the recent-file list to " << recent_->path() << "\n";
}

// The installer registers the class; the program only takes the entry away (a class that was
// not registered is no failure).
bool CCvnwhiteApp::RemoveRegistration() {
  try {
    UnregisterDocumentClass(automation::Registry());
    return true;
  } catch (const std::exception& e) {
    std::cerr << "cvnwhite: " << e.what() << "\n";
    return false;
  }
}

// The embedding server is asked first and its answer wins when it has one. nullopt means neither
// this object nor the server knows the command.
std::optional<bool> CCvnwhiteApp::CommandEnabled(int id) const {
  if (embedding_) {
    if (auto enabled = embedding_->CommandEnabled(id)) return enabled;
  }
  switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_TOOL_WHITEOUT:
      return true;
    case ID_ZOOM_IN:
    case ID_ZOOM_IN_MENU:
      return doc_.OnUpdateZoomIn();
    case ID_ZOOM_OUT:
      return doc_.OnUpdateZoomOut();
    case ID_ZOOM_NORMAL:
      return doc_.OnUpdateZoomNormal();
    default:
      return std::nullopt;
  }
}

bool CCvnwhiteApp::OnCommand(int id) {
  // The optional is tested for holding a value, not for being true. Every command the embedding
  // server knows goes to it, including ID_CANCEL_INPLACE while that reports false outside in-place
  // editing.
  if (embedding_ && embedding_->CommandEnabled(id)) {
    const bool ran = embedding_->OnCommand(id);
    RefreshFrame();
    return ran;
  }
  switch (id) {
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_FILE_SAVE: OnFileSave(); break;
    case ID_FILE_PRINT: OnFilePrint(); break;
    // An empty printer name sends the page to the default printer without a dialog.
    case ID_FILE_PRINT_DIRECT: PrintTo({}); break;
    case ID_APP_EXIT: OnAppExit(); break;
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_TOOL_WHITEOUT: doc_.OnToolWhiteout(); break;
    case ID_ZOOM_IN:
    case ID_ZOOM_IN_MENU: doc_.OnZoomIn(); break;
    case ID_ZOOM_OUT: doc_.OnZoomOut(); break;
    case ID_ZOOM_NORMAL: doc_.OnZoomNormal(); break;
    default: return false;
  }
  // After any command run here the frame's title and command states are refreshed, as the command
  // may have changed the title, the modified state or the zoom.
  RefreshFrame();
  return true;
}

void CCvnwhiteApp::OnFileNew() {
  // A cancelled save prompt leaves the current document as it is; after New the page itself stays
  // loaded.
  if (!doc_.SaveModified()) return;
  doc_.OnNewDocument();
}

void CCvnwhiteApp::OnFileOpen() {
  ui::FileDialogRequest request;
  request.filter = std::string(kAllFilesFilter);
  request.must_exist = true;
  std::optional<std::string> path = ui::Dialogs().GetOpenFileName(frame_.get(), request);
  // The file is chosen before the save prompt, so cancelling the dialog never asks about saving.
  // Answering Yes there saves, and that successful save also posts the program's close.
  if (!path || path->empty()) return;
  if (!doc_.SaveModified()) return;
  if (doc_.OnOpenDocument(*path)) {
    doc_.SetPathName(*path);
    AddToRecentFileList(*path);
    // A freshly opened page counts as unmodified, whatever state the previous one was in.
    doc_.SetModifiedFlag(false);
  }
}

void CCvnwhiteApp::OnFileSave() { doc_.DoFileSave(); }

void CCvnwhiteApp::OnAppExit() {
  // Closing goes through the frame's close check, so a modified document is offered for saving
  // first.
  if (frame_) frame_->close();
}

void CCvnwhiteApp::OnAppAbout() {
  auto* about = new CAboutDlg(frame_.get());
  about->setAttribute(Qt::WA_DeleteOnClose);
  // Modal to the whole program, but without a loop of its own, so nothing waits on it.
  about->setWindowModality(Qt::ApplicationModal);
  about->show();
}

void CCvnwhiteApp::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  // A cancelled printer choice prints nothing and shows nothing.
  if (!PrintDialogs().ChoosePrinter(frame_.get(), printer)) return;
  const std::string error = PrintPage(doc_.page(), printer);
  if (!error.empty()) ui::MessageBox(frame_.get(), error, std::string(kAppTitle), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

bool CCvnwhiteApp::PrintTo(const std::string& printer_name) {
  QPrinter printer(QPrinter::HighResolution);
  UsePrinterNamed(printer, printer_name);
  const std::string error = PrintPage(doc_.page(), printer);
  // On failure the reason is shown over the main frame, and false becomes exit code 1 on the
  // command-line print path.
  if (error.empty()) return true;
  ui::MessageBox(frame_.get(), error, std::string(kAppTitle), ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace cvnwhite
