// Message boxes and file and colour dialogs behind the dialog service: the scripted service
// for tests and hosts, the real Qt message box, and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/clipboard.h"
#include "ui/dialogs.h"

namespace ui {
namespace {

// Checks the dialog layer through the active dialog service: how message-box flags become an
// ordered button list and a default button, and how the scripted service answers from queues and
// records every request. ScopedDialogService installs a service for Dialogs() and the free
// MessageBox, and it puts back the previous service when it ends, so scopes can nest. The real Qt
// message box is driven by a zero-delay timer that runs once the modal box is open. The clipboard
// is checked with a non-ASCII round trip and an empty string.
TEST(MessageBoxFlags, ButtonsAndTheDefaultButtonFollowTheFlags) {
  struct Case {
    unsigned flags;
    std::vector<int> buttons;
    int default_button;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, IDRETRY},  // no third button: the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << c.flags;
    EXPECT_EQ(MessageBoxDefault(c.flags), c.default_button) << c.flags;
  }
}

TEST(ScriptedDialogs, AnswersComeFromTheQueuesAndEveryRequestIsRecorded) {
  ScriptedDialogService script;
  ScopedDialogService scope(script);
  // When a queue runs out, message boxes fall back to their default button, and file and colour
  // dialogs to cancel (nullopt).
  script.QueueMessageBoxAnswer(IDNO);
  script.QueueFileAnswer(std::string("/tmp/out.txt"));
  script.QueueFileAnswer(std::nullopt);
  script.QueueColorAnswer(RGB(1, 2, 3));

  EXPECT_EQ(MessageBox("Delete it?", "Tree", MB_YESNO), IDNO);
  // An empty queue: the default button.
  EXPECT_EQ(MessageBox("No DSN specified. Call Init method!", "NIVOR TreeView Control", MB_OK), IDOK);
  // MB_DEFBUTTON2 makes No the default for MB_YESNO, so with the queue now empty the answer is
  // IDNO.
  EXPECT_EQ(MessageBox(nullptr, "Again?", "Tree", MB_YESNO | MB_DEFBUTTON2), IDNO);
  FileDialogRequest save;
  save.title = "Save list";
  save.file_name = "docs.txt";
  EXPECT_EQ(Dialogs().GetSaveFileName(nullptr, save), std::optional<std::string>("/tmp/out.txt"));
  EXPECT_EQ(Dialogs().GetOpenFileName(nullptr, FileDialogRequest{}), std::nullopt);
  EXPECT_EQ(Dialogs().GetOpenFileName(nullptr, FileDialogRequest{}), std::nullopt);  // queue empty: cancel
  EXPECT_EQ(Dialogs().ChooseColor(nullptr, RGB(9, 9, 9)), std::optional<COLORREF>(RGB(1, 2, 3)));
  EXPECT_EQ(Dialogs().ChooseColor(nullptr, RGB(9, 9, 9)), std::nullopt);

  // Each line shows the caption before the text, with flags and answer as plain numbers. File
  // requests show the title and file name, and colour requests the initial colour. Requests that
  // met an empty queue are recorded too.
  EXPECT_EQ(script.Transcript(),
            "MessageBox(\"Tree\", \"Delete it?\", 4) = 7\n"
            "MessageBox(\"NIVOR TreeView Control\", \"No DSN specified. Call Init method!\", 0) = 1\n"
            "MessageBox(\"Tree\", \"Again?\", 260) = 7\n"
            "SaveFile(\"Save list\", \"docs.txt\")\n"
            "OpenFile(\"\", \"\")\n"
            "OpenFile(\"\", \"\")\n"
            "ChooseColor(592137)\n"
            "ChooseColor(592137)\n");
  ASSERT_EQ(script.Records().size(), 8u);
  EXPECT_EQ(script.Records()[1].text, "No DSN specified. Call Init method!");
}

TEST(ScriptedDialogs, TheScopeRestoresTheServiceBefore) {
  ScriptedDialogService outer;
  ScriptedDialogService inner;
  ScopedDialogService a(outer);
  {
    ScopedDialogService b(inner);
    EXPECT_EQ(&Dialogs(), &inner);
  }
  EXPECT_EQ(&Dialogs(), &outer);
}

TEST(QtDialogs, TheRealMessageBoxReturnsTheButtonPressed) {
  QtDialogService qt;
  QString seen_text;
  // The zero-delay timer fires inside the modal loop of the message box. It checks that
  // MB_DEFBUTTON2 made No the default and then clicks Yes.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen_text = box->text();
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(qt.MessageBox(nullptr, "Really?", "Caption", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(seen_text, QStringLiteral("Really?"));
}

TEST(Clipboard, TextRoundTrip) {
  SetClipboardText("doc 12, doc 7 – ünïcode");
  EXPECT_EQ(GetClipboardText(), "doc 12, doc 7 – ünïcode");
  SetClipboardText("");
  EXPECT_EQ(GetClipboardText(), "");
}

}  // namespace
}  // namespace ui
