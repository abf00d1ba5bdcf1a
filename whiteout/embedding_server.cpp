/*
 * Serves the document to a container over a channel of word lists: each message is dispatched by
 * its first word, and replies go back as words. For editing inside the container, the server moves
 * the main frame's central widget into an in-place frame. It feeds that frame mouse, key and drop
 * events built from messages, and gives the widget back on deactivation. After most handled
 * messages a PNG picture of the in-place frame is scheduled, so the container sees the result. The
 * container-only commands (update, save copy, print preview and setup, toolbar and status bar) are
 * answered here before the application's own.
 */
#include "embedding_server.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QMouseEvent>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "artwork.h"
#include "commands.h"
#include "cvnwhite_app.h"
#include "cvnwhite_view.h"
#include "in_place_frame.h"
#include "page_printer.h"
#include "print_dialogs.h"
#include "scroll_frame.h"
#include "server_resources.h"
#include "ui/dialogs.h"

namespace cvnwhite {

namespace {

using automation::EmbeddingChannel;

std::string Number(int n) { return std::to_string(n); }

int Integer(const std::string& word) {
  // A word that is not a number, or one outside int's range, gives 0; a leading number is taken,
  // so "12px" gives 12.
  try {
    return std::stoi(word);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

CEmbeddingServer::CEmbeddingServer(CCvnwhiteApp& app, int fd) : app_(app), item_(app.document()) {
  channel_ = std::make_unique<EmbeddingChannel>(
      fd, [this](const Words& words) { OnMessage(words); }, [this] { OnContainerGone(); });
  app_.main_frame().SetResources(EmbeddedMenus(), EmbeddedAccelerators());
  // The container learns the extent as soon as the server exists, before any message arrives.
  SendExtent();
}

CEmbeddingServer::~CEmbeddingServer() {
  // Gives the borrowed content widget back to the main frame without telling the container, as the
  // channel is closed next.
  if (in_place_) OnDeactivateUI(false);
  channel_.reset();
}

void CEmbeddingServer::SendExtent() {
  QSize extent;
  item_.OnGetExtent(CCvnwhiteSrvrItem::kContent, extent);
  channel_->send({"extent", Number(extent.width()), Number(extent.height())});
}

void CEmbeddingServer::OnContainerGone() {
  // The container went away: nothing holds the object any more, so the program ends.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void CEmbeddingServer::OnMessage(const Words& w) {
  // Every message needs at least its verb. A known verb with the wrong word count falls through to
  // "unknown".
  const std::string& verb = w[0];
  if (verb == "activate" && w.size() == 3) {
    Activate(Integer(w[1]), Integer(w[2]));
  } else if (verb == "deactivate") {
    OnDeactivateUI(false);
  } else if (verb == "show") {
    ShowEmbedded();
  } else if (verb == "rects" && w.size() == 3) {
    OnSetItemRects(Integer(w[1]), Integer(w[2]));
  } else if (verb == "set-extent" && w.size() == 3) {
    if (!item_.OnSetExtent(CCvnwhiteSrvrItem::kContent, QSize(Integer(w[1]), Integer(w[2]))))
      channel_->send({"refused", EmbeddingChannel::text("the extent must be positive")});
    // A refused extent is still followed by the current one, so the container learns the size that
    // holds.
    SendExtent();
  } else if (verb == "drop" && w.size() >= 4) {
    std::vector<std::string> paths;
    // Words 1 and 2 are the drop point in in-place frame coordinates; every word from the fourth
    // on is a path, taken through text_of.
    for (size_t i = 3; i < w.size(); ++i) paths.push_back(EmbeddingChannel::text_of(w[i]));
    Drop(Integer(w[1]), Integer(w[2]), paths);
  } else if (verb == "mouse" && w.size() == 4) {
    Mouse(w[1], Integer(w[2]), Integer(w[3]));
  } else if (verb == "key" && w.size() == 4) {
    Key(Integer(w[1]), Integer(w[2]), EmbeddingChannel::text_of(w[3]));
  } else if (verb == "command" && w.size() == 2) {
    const int id = Integer(w[1]);
    // "disabled" goes back when the frame does not run the command.
    if (!app_.main_frame().RunCommand(id)) channel_->send({"disabled", Number(id)});
  } else if (verb == "answer" && w.size() == 3) {
    QueueAnswer(w[1], EmbeddingChannel::text_of(w[2]));
    // Queueing an answer changes nothing on screen, so no picture is scheduled.
    return;
  } else if (verb == "close") {
    // The container lets go of the object: the document goes without a prompt, as nothing of
    // it is kept in the container.
    app_.document().SetModifiedFlag(false);
    channel_->send({"closed"});
    // The exit is posted, so the current message finishes first.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return;
  } else {
    channel_->send({"unknown", EmbeddingChannel::text(verb)});
  }
  // Every other message, known or not, schedules a picture of the in-place frame.
  ScheduleFrame();
}

void CEmbeddingServer::Activate(int width, int height) {
  // Both sides must exceed two resize bars. The later "rects" check uses CResizeBar::kMinimumSize
  // instead.
  if (width <= 2 * CInPlaceFrame::kResizeBarWidth || height <= 2 * CInPlaceFrame::kResizeBarWidth) {
    channel_->send({"refused", EmbeddingChannel::text("the in-place window is too small")});
    return;
  }
  // Only the first activation builds the frame, moves the main frame's central widget into it and
  // sends menus and toolbar; later ones only resize and show it.
  if (!in_place_) {
    in_place_ = std::make_unique<CInPlaceFrame>();
    in_place_->SetPositionRequest([this](QRect wanted) { RequestPositionChange(wanted); });
    in_place_->SetFileDrop([this](const std::string& path) { OpenDroppedFile(path); });
    std::vector<int> toolbar;
    if (!in_place_->OnCreateControlBars(toolbar)) {
      // This failure comes before the content widget is taken, so the main frame still holds the
      // view.
      in_place_.reset();
      channel_->send({"refused", EmbeddingChannel::text("the in-place toolbar cannot be made")});
      return;
    }
    if (app_.main_frame().isVisible()) app_.main_frame().hide();
    in_place_->HoldContent(app_.main_frame().takeCentralWidget());
    app_.main_frame().SetResources(EmbeddedMenus(), InPlaceAccelerators());
    SendMenus("menubar", InPlaceMenus());
    SendToolbar(toolbar);
    in_place_toolbar_shown_ = true;
  }
  in_place_->resize(width, height);
  in_place_->show();
  app_.view().SetFocus();
  // The view recomputes its scroll sizes for the new window.
  app_.view().OnUpdate(nullptr, kHintPageOrZoom);
  channel_->send({"activated", Number(width), Number(height)});
}

void CEmbeddingServer::OnDeactivateUI(bool tell_container) {
  if (!in_place_) return;
  QWidget* content = in_place_->ReleaseContent();
  in_place_->hide();
  in_place_.reset();
  // With no content returned, the main frame's central widget is left as it is.
  if (content) app_.main_frame().setCentralWidget(content);
  app_.main_frame().SetResources(EmbeddedMenus(), EmbeddedAccelerators());
  // The mouse grab ends with the in-place frame.
  grabbed_ = nullptr;
  // The destructor and the "deactivate" message pass false, since there the container already
  // knows.
  if (tell_container) channel_->send({"deactivated"});
}

void CEmbeddingServer::RequestPositionChange(QRect wanted) {
  // The frame is not moved here; only the request goes to the container.
  channel_->send({"position", Number(wanted.x()), Number(wanted.y()), Number(wanted.width()), Number(wanted.height())});
}

void CEmbeddingServer::OnSetItemRects(int width, int height) {
  // Outside in-place editing the message is ignored without a reply.
  if (!in_place_) return;
  if (width < CResizeBar::kMinimumSize || height < CResizeBar::kMinimumSize) {
    channel_->send({"refused", EmbeddingChannel::text("the in-place window is too small")});
    return;
  }
  in_place_->resize(width, height);
  app_.view().OnUpdate(nullptr, kHintPageOrZoom);
  channel_->send({"placed", Number(width), Number(height)});
}

void CEmbeddingServer::Drop(int x, int y, const std::vector<std::string>& paths) {
  if (!in_place_) return;
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
  data.setUrls(urls);
  // As the window system does: the drag goes to the widget under the point, or the nearest of
  // its parents that takes drops.
  const QPoint at(x, y);
  // childAt gives the deepest widget under the point, or null over the frame's own area.
  QWidget* target = in_place_->childAt(at);
  if (!target) target = in_place_.get();
  while (target != in_place_.get() && !target->acceptDrops()) target = target->parentWidget();
  const QPointF local = QPointF(target->mapFrom(in_place_.get(), at));
  QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // The drop is refused when the enter was not accepted, or when the walk reached the in-place
  // frame and it takes no drops.
  if (!enter.isAccepted() || !target->acceptDrops()) {
    channel_->send({"drop-refused"});
    return;
  }
  QDropEvent drop(local, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  if (!drop.isAccepted()) channel_->send({"drop-refused"});
}

void CEmbeddingServer::OpenDroppedFile(const std::string& path) {
  // A page dropped on the frame opens as OpenPicture opens it: a file that cannot be read is
  // reported and the page in hand stays.
  const bool opened = app_.document().OnOpenDocument(path);
  // The reply carries the path and whether the page opened.
  channel_->send({"dropped", EmbeddingChannel::text(path), opened ? "opened" : "failed"});
}

void CEmbeddingServer::ShowEmbedded() {
  // Showing in a window ends in-place editing first and tells the container.
  if (in_place_) OnDeactivateUI(true);
  CMainFrame& frame = app_.main_frame();
  frame.SetDocumentTitle(app_.document().GetTitle());
  frame.UpdateCommandUI();
  frame.show();
  app_.view().OnUpdate(nullptr, kHintPageOrZoom);
  shown_ = true;
  SendMenus("windowmenu", EmbeddedMenus());
  channel_->send({"shown", EmbeddingChannel::text(frame.windowTitle().toStdString())});
}

void CEmbeddingServer::Mouse(const std::string& kind, int x, int y) {
  if (!in_place_) return;
  const QPoint at(x, y);
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  Qt::MouseButtons buttons = Qt::NoButton;
  if (kind == "press") {
    type = QEvent::MouseButtonPress;
    button = Qt::LeftButton;
    buttons = Qt::LeftButton;
    QWidget* target = in_place_->childAt(at);
    // The widget under a press receives every following event until the release, as a grab would;
    // a press on the frame's own area goes to the frame.
    grabbed_ = target ? target : in_place_.get();
  } else if (kind == "release") {
    type = QEvent::MouseButtonRelease;
    button = Qt::LeftButton;
  } else if (kind == "drag") {
    // A drag is a move with the left button held but no button changing.
    buttons = Qt::LeftButton;
  } else if (kind != "move") {
    // Unknown kinds are ignored.
    return;
  }
  QWidget* target = grabbed_ ? grabbed_.data() : in_place_->childAt(at);
  if (!target) target = in_place_.get();
  const QPoint local = target->mapFrom(in_place_.get(), at);
  QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  // The grab ends only after the release has reached the grabbing widget.
  if (type == QEvent::MouseButtonRelease) grabbed_ = nullptr;
}

void CEmbeddingServer::Key(int qt_key, int modifiers, const std::string& text) {
  // During a pull of the resize bar its keys are the bar's (Esc cancels the pull).
  QWidget* target = !in_place_                            ? static_cast<QWidget*>(&app_.main_frame())
                    : in_place_->resize_bar().IsTracking() ? static_cast<QWidget*>(&in_place_->resize_bar())
                                                           : static_cast<QWidget*>(&app_.view());
  const auto mods = Qt::KeyboardModifiers(modifiers);
  QKeyEvent press(QEvent::KeyPress, qt_key, mods, QString::fromStdString(text));
  QApplication::sendEvent(target, &press);
  // Each key is a press followed by its release, with the same key, modifiers and text.
  QKeyEvent release(QEvent::KeyRelease, qt_key, mods, QString::fromStdString(text));
  if (target) QApplication::sendEvent(target, &release);
}

void CEmbeddingServer::SendMenus(const char* header, std::span<const Menu> menus) {
  channel_->send({header});
  for (const Menu& menu : menus) {
    // An empty title marks a group boundary rather than a menu.
    if (menu.title.empty()) {
      channel_->send({"group"});
      continue;
    }
    channel_->send({"menu", EmbeddingChannel::text(std::string(menu.title))});
    for (const MenuEntry& entry : menu.entries) {
      // Id 0 marks a separator.
      if (entry.id == 0) {
        channel_->send({"separator"});
        continue;
      }
      // This server's enabled state wins, then the application's; a command neither knows is sent
      // disabled.
      const bool enabled = CommandEnabled(entry.id).value_or(app_.CommandEnabled(entry.id).value_or(false));
      channel_->send({"item", Number(entry.id), EmbeddingChannel::text(std::string(entry.text)), enabled ? "1" : "0"});
    }
  }
  channel_->send({"end"});
}

void CEmbeddingServer::SendToolbar(const std::vector<int>& toolbar) {
  channel_->send({"toolbar"});
  for (int id : toolbar) {
    if (id == 0) {
      channel_->send({"separator"});
      continue;
    }
    std::string tip(CommandPrompt(id));
    // The tip is the text after the first newline of the command's prompt, so "Print the
    // page\nPrint" gives "Print"; a prompt without a newline is used whole.
    if (const size_t cut = tip.find('\n'); cut != std::string::npos) tip = tip.substr(cut + 1);
    const bool enabled = CommandEnabled(id).value_or(app_.CommandEnabled(id).value_or(false));
    // The button's 16 x 15 picture as PNG in base64, "-" for a button without one.
    std::string picture = "-";
    if (const QPixmap face = ToolbarPicture(id); !face.isNull()) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      face.save(&buffer, "PNG");
      picture = png.toBase64().toStdString();
    }
    channel_->send({"button", Number(id), EmbeddingChannel::text(tip), enabled ? "1" : "0", picture});
  }
  channel_->send({"end"});
}

void CEmbeddingServer::ScheduleFrame() {
  // Many messages handled in one pass of the event loop give a single picture, sent once control
  // returns to the loop. Nothing is scheduled outside in-place editing.
  if (frame_pending_ || !in_place_) return;
  frame_pending_ = true;
  QTimer::singleShot(0, qApp, [this] {
    frame_pending_ = false;
    SendFrame();
  });
}

void CEmbeddingServer::SendFrame() {
  // In-place editing may have ended, or the channel closed, while the picture was pending.
  if (!in_place_ || !channel_->connected()) return;
  const QImage picture = in_place_->grab().toImage();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  channel_->send({"frame", Number(picture.width()), Number(picture.height()), png.toBase64().toStdString()});
}

std::optional<bool> CEmbeddingServer::CommandEnabled(int id) const {
  switch (id) {
    case ID_FILE_UPDATE:
    case ID_FILE_SAVE_COPY_AS:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_APP_ABOUT:
      return true;
    case ID_CANCEL_INPLACE:
      // Cancel is enabled only while editing in place.
      return in_place_ != nullptr;
    default:
      return std::nullopt;
  }
}

bool CEmbeddingServer::OnCommand(int id) {
  CMainFrame& frame = app_.main_frame();
  switch (id) {
    case ID_FILE_UPDATE: OnFileUpdate(); return true;
    case ID_FILE_SAVE_COPY_AS: OnFileSaveCopyAs(); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); return true;
    case ID_CANCEL_INPLACE: OnCancelInPlace(); return true;
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_VIEW_TOOLBAR:
      // In place, only the flag flips and the container is told.
      if (in_place_) {
        // The in-place toolbar lives in the container's frame: the container shows or hides it.
        in_place_toolbar_shown_ = !in_place_toolbar_shown_;
        channel_->send({"toolbar-visible", in_place_toolbar_shown_ ? "1" : "0"});
        return true;
      }
      // isVisibleTo asks whether the toolbar would show with the frame, so the toggle works while
      // the frame itself is hidden.
      frame.toolbar()->setVisible(!frame.toolbar()->isVisibleTo(&frame));
      channel_->send({"toolbar-visible", frame.toolbar()->isVisibleTo(&frame) ? "1" : "0"});
      return true;
    case ID_VIEW_STATUS_BAR:
      frame.statusBar()->setVisible(!frame.statusBar()->isVisibleTo(&frame));
      channel_->send({"statusbar-visible", frame.statusBar()->isVisibleTo(&frame) ? "1" : "0"});
      return true;
    default:
      return false;
  }
}

void CEmbeddingServer::QueueAnswer(const std::string& kind, const std::string& value) {
  // Only a run without a person has queued answers; on a desktop the person answers.
  auto* dialogs = dynamic_cast<ui::ScriptedDialogService*>(&ui::Dialogs());
  auto* printing = dynamic_cast<ScriptedPrintDialogService*>(&PrintDialogs());
  // The word "cancel" queues a cancelled dialog; any other value is the chosen file or printer.
  const bool cancel = value == "cancel";
  if (kind == "file" && dialogs) {
    dialogs->QueueFileAnswer(cancel ? std::nullopt : std::optional<std::string>(value));
  } else if (kind == "messagebox" && dialogs) {
    // The value is a button code written as a number; a non-number gives 0.
    dialogs->QueueMessageBoxAnswer(Integer(value));
  } else if (kind == "print" && printing) {
    printing->QueueAnswer(cancel ? std::nullopt : std::optional<std::string>(value));
  } else if (kind == "preview" && printing) {
    printing->QueuePreviewPicture(value);
  } else {
    channel_->send({"refused", EmbeddingChannel::text("no answer of that kind is taken: " + kind)});
    return;
  }
  channel_->send({"queued", kind});
}

void CEmbeddingServer::OnAppAbout() {
  app_.OnAppAbout();
  // The about box does not block. If a modal widget is active right after it is shown, its title
  // is reported.
  if (QWidget* about = QApplication::activeModalWidget())
    channel_->send({"modal", EmbeddingChannel::text(about->windowTitle().toStdString())});
}

void CEmbeddingServer::OnCancelInPlace() { OnDeactivateUI(true); }

void CEmbeddingServer::OnFileUpdate() {
  // The container keeps the object: it is told to save it, and the document counts as saved.
  app_.document().SetModifiedFlag(false);
  channel_->send({"saved"});
}

void CEmbeddingServer::OnFileSaveCopyAs() {
  ui::FileDialogRequest request;
  request.filter = std::string(kAllFilesFilter);
  request.file_name = app_.document().GetTitle();
  const std::optional<std::string> path = ui::Dialogs().GetSaveFileName(&app_.main_frame(), request);
  // A cancelled dialog writes nothing. A successful write below also clears the modified flag and
  // runs the close request, as every save does.
  if (!path || path->empty()) return;
  // The copy is written whole (the document's save); the document's own path stays.
  app_.document().OnSaveDocument(*path);
}

void CEmbeddingServer::OnFilePrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  const imaging::Image& page = app_.document().page();
  std::string error;
  // The page and error are captured by reference for the preview to paint. The error left when
  // ShowPreview returns goes to the container, empty when none was reported.
  PrintDialogs().ShowPreview(&app_.main_frame(), printer, [&page, &error](QPrinter& p) { error = PrintPage(page, p); });
  channel_->send({"previewed", EmbeddingChannel::text(error)});
}

void CEmbeddingServer::OnFilePrintSetup() {
  QPrinter printer(QPrinter::HighResolution);
  const bool chosen = PrintDialogs().SetupPrinter(&app_.main_frame(), printer);
  // A print to file reports the output file name, otherwise the printer's name; a cancelled setup
  // sends "cancel".
  channel_->send({"print-setup", chosen ? EmbeddingChannel::text(printer.outputFileName().isEmpty()
                                                                     ? printer.printerName().toStdString()
                                                                     : printer.outputFileName().toStdString())
                                        : "cancel"});
}

}  // namespace cvnwhite
