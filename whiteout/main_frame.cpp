/*
 * Builds the main window's menus, toolbar and status bar from resource tables, and routes every
 * menu item, toolbar button and accelerator key by command id to one CommandTarget. Each QAction
 * stores its id and, when triggered, goes through RunCommand, which asks the target whether the
 * command is enabled before running it and then refreshes the enabled state of all actions and the
 * lock indicators. Menu and toolbar actions sit in two maps keyed by id, which UpdateCommandUI
 * walks; SetResources rebuilds only the menu map. closeEvent consults an optional check, then
 * marks the window closed and tells the closed handler.
 */
#include "main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "artwork.h"
#include "commands.h"
#include "resources.h"
#include "scroll_frame.h"
#include "server_resources.h"
#include "ui/keys.h"
#include "ui/qt_bridge.h"

namespace cvnwhite {

namespace {

// The status text and the tooltip of a command, split at "\n".
std::pair<QString, QString> PromptParts(int id) {
  const QString prompt = ui::ToQString(std::string(CommandPrompt(id)));
  // With "Open a page\nOpen" the status is "Open a page" and the tooltip "Open"; with no "\n" the
  // whole prompt is the status and the tooltip is empty.
  const qsizetype cut = prompt.indexOf('\n');
  if (cut < 0) return {prompt, QString()};
  return {prompt.left(cut), prompt.mid(cut + 1)};
}

}  // namespace

// UpdateCommandUI comes last so the actions and indicator panes built just before start with the
// target's enabled state.
CMainFrame::CMainFrame(CommandTarget& target) : target_(target), scroll_frame_(new ScrollFrame(this)) {
  setObjectName("MainFrame");
  setWindowIcon(QIcon(ProgramIcon()));
  setCentralWidget(scroll_frame_);
  accelerators_ = MainAccelerators();
  BuildMenus(MainMenus());
  BuildToolbar();
  BuildStatusBar();
  SetDocumentTitle(std::string(kUntitled));
  UpdateCommandUI();
}

QAction* CMainFrame::AddAction(int id, const QString& text, bool toolbar) {
  auto* action = new QAction(text, this);
  action->setData(id);
  auto [status, tip] = PromptParts(id);
  action->setStatusTip(status);
  if (toolbar) {
    action->setIcon(ToolbarIcon(id));
    action->setToolTip(tip);  // empty for a button without a prompt: no tooltip
  }
  // The id is captured by value, so each action runs its own command; going through RunCommand
  // means a triggered action is still refused if the target now reports it disabled.
  connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  return action;
}

void CMainFrame::SetResources(std::span<const Menu> menus, std::span<const Accelerator> accelerators) {
  // Only the menu actions are deleted and remapped; the toolbar actions and their map stay.
  // accelerators_ is a span, so it only views the caller's table, which must stay alive while the
  // frame uses it.
  for (auto& [id, action] : menu_actions_) delete action;
  menu_actions_.clear();
  menuBar()->clear();
  BuildMenus(menus);
  accelerators_ = accelerators;
  UpdateCommandUI();
}

void CMainFrame::BuildMenus(std::span<const Menu> menus) {
  for (const Menu& menu : menus) {
    QMenu* m = menuBar()->addMenu(ui::ToQString(std::string(menu.title)));
    // Each menu refreshes the enabled states just before it opens.
    connect(m, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    for (const MenuEntry& entry : menu.entries) {
      // An entry with id 0 is a separator, as in the toolbar list below.
      if (entry.id == 0) {
        m->addSeparator();
        continue;
      }
      QAction* action = AddAction(entry.id, ui::ToQString(std::string(entry.text)), false);
      m->addAction(action);
      menu_actions_[entry.id] = action;
    }
  }
}

void CMainFrame::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName("Toolbar");
  toolbar_->setIconSize(QSize(16, 15));
  toolbar_->setMovable(true);  // with its gripper
  toolbar_->setFloatable(true);
  toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
  toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (int id : MainToolbar()) {
    if (id == 0) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* action = AddAction(id, QString(), true);
    toolbar_->addAction(action);
    toolbar_actions_[id] = action;
  }
  addToolBar(Qt::TopToolBarArea, toolbar_);
}

void CMainFrame::BuildStatusBar() {
  message_pane_ = new QLabel(ui::ToQString(std::string(kIdleMessage)));
  statusBar()->addWidget(message_pane_, 1);
  for (const char* text : {"CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(text);
    pane->setObjectName(text);
    // All three panes take the width of "SCRL" plus 8 pixels, so they are equal.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance("SCRL") + 8);
    pane->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(pane);
    indicators_.push_back(pane);
  }
}

QAction* CMainFrame::MenuAction(int id) const {
  auto it = menu_actions_.find(id);
  return it == menu_actions_.end() ? nullptr : it->second;
}

QAction* CMainFrame::ToolbarAction(int id) const {
  auto it = toolbar_actions_.find(id);
  return it == toolbar_actions_.end() ? nullptr : it->second;
}

void CMainFrame::UpdateCommandUI() {
  for (auto* actions : {&menu_actions_, &toolbar_actions_}) {
    // A command the target does not handle (no value) is disabled, the same as an explicit false.
    for (auto& [id, action] : *actions) action->setEnabled(target_.CommandEnabled(id).value_or(false));
  }
  // A lock indicator shows its text only while the lock is on.
  const std::uint32_t locks[] = {ui::VK_CAPITAL, ui::VK_NUMLOCK, ui::VK_SCROLL};
  // Indicators pair with locks by index, in the order BuildStatusBar added them (CAP, NUM, SCRL);
  // bit 0 of the key state is taken as the toggle.
  for (std::size_t i = 0; i < indicators_.size(); ++i) {
    indicators_[i]->setEnabled((ui::GetKeyState(locks[i]) & 1) != 0);
  }
}

void CMainFrame::SetDocumentTitle(const std::string& title) {
  // A title "scan.tif" gives the caption "scan.tif - " followed by kAppTitle.
  setWindowTitle(ui::ToQString(title + " - " + std::string(kAppTitle)));
}

bool CMainFrame::RunCommand(int id) {
  if (!target_.CommandEnabled(id).value_or(false)) return false;
  const bool ran = target_.OnCommand(id);
  // A command can close the window through closeEvent; after that the actions are not refreshed.
  if (!is_closed_) UpdateCommandUI();
  return ran;
}

bool CMainFrame::HandleAccelerator(unsigned modifiers, unsigned virtual_key) {
  // AcceleratorIn returns 0 for no match. A matched key counts as handled even when its command is
  // disabled and does not run, so it is not passed on to QMainWindow.
  const int id = AcceleratorIn(accelerators_, modifiers, virtual_key);
  if (id == 0) return false;
  RunCommand(id);
  return true;
}

void CMainFrame::keyPressEvent(QKeyEvent* e) {
  // Only Ctrl, Shift and Alt become the accelerator table's flags; other Qt modifiers are dropped.
  unsigned modifiers = kNoModifier;
  if (e->modifiers() & Qt::ControlModifier) modifiers |= kCtrl;
  if (e->modifiers() & Qt::ShiftModifier) modifiers |= kShift;
  if (e->modifiers() & Qt::AltModifier) modifiers |= kAlt;
  if (HandleAccelerator(modifiers, ui::VirtualKeyFromQt(e->key(), e->modifiers()))) {
    e->accept();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
  // A later close event after the window has closed is accepted without asking again, so the
  // closed handler runs at most once.
  if (is_closed_) {
    e->accept();
    return;
  }
  // A refusing check leaves is_closed_ false, so the next close asks again.
  if (close_check_ && !close_check_()) {
    e->ignore();
    return;
  }
  e->accept();
  is_closed_ = true;
  if (closed_) closed_();
}

}  // namespace cvnwhite
