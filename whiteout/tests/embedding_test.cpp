// The editor embedded in a container, through real processes: corvhost inserts Cvnwhite.Document
// (started by the class registry as cvnwhite /Embedding), activates it in place, whitens a
// rectangle through the in-place window, ends activation with Esc, opens the embedded window
// and runs its commands; a container that dies or never reads leaves no editor behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.h"

extern char** environ;

namespace cvnwhite::testing {
namespace {

struct HostRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool ProcessAlive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The processes whose parent is `parent`, found in /proc.
std::vector<pid_t> Children(pid_t parent) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid;
    if (rest >> state >> ppid && ppid == parent) found.push_back(std::stoi(name));
  }
  return found;
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (!ProcessAlive(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class Embedding : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("CORVANE_REGISTRY", QString::fromStdString(dir_ / "registry.ini"));
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess reg;
    reg.setProcessEnvironment(env_);
    reg.start(CVNWHITE_INSTALLER, {CVNWHITE_PROGRAM});
    ASSERT_TRUE(reg.waitForFinished(30000));
    ASSERT_EQ(reg.exitCode(), 0);
    // A page of one colour, so that what the container shows of it can be told apart.
    page_ = dir_ / "page.png";
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(kPageColor);
    ASSERT_TRUE(page.save(QString::fromStdString(page_), "PNG"));
  }

  HostRun RunHost(const std::string& script) {
    const std::string file = dir_ / "script.corvhost";
    std::ofstream(file) << script;
    QProcess process;
    process.setProcessEnvironment(env_);
    process.setWorkingDirectory(QString::fromStdString(dir_ / ""));
    process.start(CORVHOST_PROGRAM, {QString::fromStdString(file)});
    HostRun run;
    if (!process.waitForFinished(90000)) {
      process.kill();
      process.waitForFinished();
      run.err = "corvhost did not finish";
      return run;
    }
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
  }

  // The lines from the one starting with `first` up to (without) the next line not indented.
  static std::vector<std::string> Block(const std::string& out, const std::string& first, int which = 0) {
    std::vector<std::string> block;
    bool in = false;
    for (const std::string& line : Lines(out)) {
      if (!in && line.rfind(first, 0) == 0 && which-- == 0) {
        in = true;
        block.push_back(line);
        continue;
      }
      if (in && !line.empty() && line[0] == ' ') block.push_back(line);
      else if (in) break;
    }
    return block;
  }

  static inline const QColor kPageColor{200, 40, 40};
  TempDir dir_;
  QProcessEnvironment env_;
  std::string page_;
};

TEST_F(Embedding, InPlaceActivationMergesTheMenusAtTheServersGroupsAndPutsTheToolbarInTheFrame) {
  const HostRun run = RunHost(
      "insert Cvnwhite.Document 300 260\n"
      "call OpenPicture \"" + page_ + "\"\n"
      "merged-menu\n"
      "activate\n"
      "merged-menu\n"
      "snapshot active.png\n"
      "toolbar-button 57635\n"
      "toolbar-button 57664\n"
      "menu-item 59392\n"
      "close-object\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_TRUE(Contains(run.out, "inserted Cvnwhite.Document extent 3000 3000 at 300x260")) << run.out;
  EXPECT_EQ(Block(run.out, "merged menu"),
            (std::vector<std::string>{"merged menu 2 menus", "  menu \"&File\" container", "    item 1001 \"&Close Object\"",
                                      "    separator", "    item 1002 \"E&xit\"", "  menu \"&Window\" container",
                                      "    item 1003 \"&Show Object\""}));
  EXPECT_EQ(Block(run.out, "merged menu", 1),
            (std::vector<std::string>{"merged menu 5 menus", "  menu \"&File\" container", "    item 1001 \"&Close Object\"",
                                      "    separator", "    item 1002 \"E&xit\"", "  menu \"&Edit\" object",
                                      "    item 57643 \"&Undo\tCtrl+Z\" disabled", "    separator",
                                      "    item 57635 \"Cu&t\tCtrl+X\" disabled", "    item 57634 \"&Copy\tCtrl+C\" disabled",
                                      "    item 57637 \"&Paste\tCtrl+V\" disabled", "  menu \"&View\" object",
                                      "    item 59392 \"&Toolbar\"", "  menu \"&Window\" container",
                                      "    item 1003 \"&Show Object\"", "  menu \"&Help\" object",
                                      "    item 57664 \"&About cvnwhite...\""}))
      << run.out;
  // Cut has no handler: disabled; About opens the about box, modal; Toolbar hides the in-place
  // toolbar in the container's frame.
  EXPECT_TRUE(Contains(run.out, "button 57635 is disabled\nobject modal \"About cvnwhite\"\nobject toolbar hidden\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "object closed")) << run.out;

  // The server's in-place window is placed into the container's: the page at zoom 0.25 (100 by
  // 75 pixels of the 400 by 300 page) inside the resize bar, with the hatched background beside.
  QImage shot(QString::fromStdString(dir_ / "active.png"));
  ASSERT_FALSE(shot.isNull());
  const std::vector<std::string> activated = Block(run.out, "activated in place at");
  ASSERT_EQ(activated.size(), 1u);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(activated[0].c_str(), "activated in place at %d %d", &x, &y), 2);
  const int inner = 4;  // the resize bar
  EXPECT_EQ(shot.pixelColor(x + inner + 10, y + inner + 10), kPageColor);
  EXPECT_EQ(shot.pixelColor(x + inner + 99, y + inner + 74), kPageColor);
  EXPECT_NE(shot.pixelColor(x + inner + 101, y + inner + 20), kPageColor);
  // Beyond the page's 100 pixels the hatch shows: white and grey, not the page.
  bool hatch_grey = false;
  for (int dx = 0; dx < 12; ++dx) hatch_grey |= shot.pixelColor(x + inner + 150 + dx, y + inner + 20) == QColor(191, 191, 191);
  // Before activation the object's place shows the item's own picture, on which nothing is drawn.
  EXPECT_TRUE(hatch_grey);
}

// Toolbar 4 in the container's frame: each button with its 16 x 15 picture and its tooltip,
// the disabled ones greyed; the About button shows its blue sign.
TEST_F(Embedding, TheInPlaceToolbarShowsItsButtonPicturesAndTooltips) {
  const HostRun run = RunHost(
      "insert Cvnwhite.Document 300 260\n"
      "activate\n"
      "object-toolbar\n"
      "snapshot toolbar.png\n"
      "close-object\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<std::string> block = Block(run.out, "toolbar ");
  ASSERT_EQ(block.size(), 6u) << run.out;
  EXPECT_EQ(block[0], "toolbar 5 items");
  EXPECT_EQ(block[4], "  separator");
  struct Button {
    int id;
    std::string tip;
    bool disabled;
  };
  const Button expected[] = {{57635, "Cut", true}, {57634, "Copy", true}, {57637, "Paste", true}, {57664, "About", false}};
  const QImage shot(QString::fromStdString(dir_ / "toolbar.png"));
  ASSERT_FALSE(shot.isNull());
  for (int i = 0; i < 4; ++i) {
    const Button& b = expected[i];
    const std::string& line = block[i < 3 ? i + 1 : 5];
    SCOPED_TRACE(line);
    const std::string head = "  button " + std::to_string(b.id) + " \"" + b.tip + "\"" + (b.disabled ? " disabled" : "") +
                             " picture 16x15 at ";
    ASSERT_EQ(line.rfind(head, 0), 0u);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + head.size(), "%d %d %dx%d", &x, &y, &w, &h), 4);
    ASSERT_GE(w, 16);
    ASSERT_GE(h, 15);
    // The button shows a picture: colours other than its face's, in its middle 16 x 15.
    const QColor face = shot.pixelColor(x + 1, y + 1);
    int marks = 0, blue = 0;
    for (int dy = 0; dy < 15; ++dy)
      for (int dx = 0; dx < 16; ++dx) {
        const QColor c = shot.pixelColor(x + (w - 16) / 2 + dx, y + (h - 15) / 2 + dy);
        if (c != face) ++marks;
        if (c.blue() > 150 && c.red() < 60) ++blue;
      }
    EXPECT_GT(marks, 20);
    if (b.id == 57664) {
      EXPECT_GT(blue, 40);
    } else {
      EXPECT_EQ(blue, 0);  // greyed while disabled
    }
  }
}

TEST_F(Embedding, AWhiteoutMadeInPlaceReachesThePageAndEscEndsActivation) {
  const std::string copy = dir_ / "copy.png";
  const HostRun run = RunHost(
      "insert Cvnwhite.Document 300 260\n"
      "call OpenPicture \"" + page_ + "\"\n"
      "activate\n"
      "snapshot before.png\n"
      "mousedown 40 100\n"
      "mousemove 80 120\n"
      "mouseup 100 140\n"
      "snapshot after.png\n"
      "key Esc\n"
      "merged-menu\n"
      "show-object\n"
      "object-answer file \"" + copy + "\"\n"
      "object-command 57611\n"
      "wait 500\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<std::string> activated = Block(run.out, "activated in place at");
  ASSERT_EQ(activated.size(), 1u) << run.out;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(activated[0].c_str(), "activated in place at %d %d", &x, &y), 2);

  QImage before(QString::fromStdString(dir_ / "before.png"));
  QImage after(QString::fromStdString(dir_ / "after.png"));
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(after.isNull());
  // Inside the dragged band the picture turned white; outside it nothing changed.
  EXPECT_EQ(after.pixelColor(70, 120), QColor(Qt::white));
  EXPECT_EQ(before.pixelColor(70, 120), kPageColor);
  EXPECT_EQ(after.pixelColor(110, 130), kPageColor);
  EXPECT_EQ(after.pixelColor(x + 8, y + 8), before.pixelColor(x + 8, y + 8));

  // Esc (accelerators 4) ended activation: the container's own menu is back.
  EXPECT_TRUE(Contains(run.out, "deactivated\nmerged menu 2 menus")) << run.out;
  // Save Copy As wrote the whited page whole to the new path, and the save ended the editor.
  EXPECT_TRUE(Contains(run.out, "object shown")) << run.out;
  EXPECT_TRUE(Contains(run.out, "object ended")) << run.out;
  const imaging::Image saved = Load(copy);
  ASSERT_TRUE(saved.is_valid());
  EXPECT_EQ(saved.width(), 400);
  // Client 40,100 - 100,140 at zoom 0.25 from the page's corner inside the site.
  const int page_x = (70 - x - 4) * 4;
  const int page_y = (120 - y - 4) * 4;
  const imaging::Rgba white = saved.pixel_color(page_x, page_y);
  EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
  const imaging::Rgba outside = saved.pixel_color(390, 290);
  EXPECT_EQ(QColor(outside.red, outside.green, outside.blue), kPageColor);
}

TEST_F(Embedding, TheEmbeddedWindowOffersMenuFiveAndItsCommandsGoThroughTheDialogService) {
  const HostRun run = RunHost(
      "insert Cvnwhite.Document\n"
      "call OpenPicture \"" + page_ + "\"\n"
      "show-object\n"
      "object-menu\n"
      "object-command 57610\n"
      "object-command 59393\n"
      "object-command 59392\n"
      "object-answer preview preview.png\n"
      "object-command 57609\n"
      "object-answer print setup.pdf\n"
      "object-command 57606\n"
      "object-command 57606\n"
      "object-command 57635\n"
      "object-command 57665\n"
      "wait 500\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(Block(run.out, "object window menu"),
            (std::vector<std::string>{
                "object window menu 4 menus", "  menu \"&File\" object", "    item 57610 \"&Update\tCtrl+S\"",
                "    item 57611 \"Save Copy &As...\"", "    separator", "    item 57607 \"&Print...\tCtrl+P\"",
                "    item 57609 \"Print Pre&view\"", "    item 57606 \"P&rint Setup...\"", "    separator",
                "    item 57665 \"E&xit\"", "  menu \"&Edit\" object", "    item 57643 \"&Undo\tCtrl+Z\" disabled",
                "    separator", "    item 57635 \"Cu&t\tCtrl+X\" disabled", "    item 57634 \"&Copy\tCtrl+C\" disabled",
                "    item 57637 \"&Paste\tCtrl+V\" disabled", "  menu \"&View\" object", "    item 59392 \"&Toolbar\"",
                "    item 59393 \"&Status Bar\"", "  menu \"&Help\" object", "    item 57664 \"&About cvnwhite...\""}))
      << run.out;
  EXPECT_TRUE(Contains(run.out,
                       "object saved\n"
                       "object statusbar-visible 0\n"
                       "object toolbar hidden\n"
                       "object previewed \"\"\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "object print-setup \"setup.pdf\"\nobject print-setup cancel\nobject disabled 57635\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "object ended")) << "Exit ends the editor: " << run.out;
  // The preview laid the page out: a picture of a sheet with the page on it.
  QImage preview(QString::fromStdString(dir_ / "preview.png"));
  ASSERT_FALSE(preview.isNull());
  EXPECT_GT(preview.width(), 100);
}

// The object's place in the window, from the container's "activated in place at X Y WxH".
QRect ActivePlace(const std::string& out) {
  for (const std::string& line : Lines(out)) {
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(line.c_str(), "activated in place at %d %d %dx%d", &x, &y, &w, &h) == 4) return QRect(x, y, w, h);
  }
  return {};
}

TEST_F(Embedding, PullingTheResizeBarResizesTheObjectInTheContainer) {
  // The place is known before the script runs: the first activation prints it; the pulls
  // below are in window coordinates from that place (16,16 in the document under the menu bar
  // and toolbar).
  const HostRun probe = RunHost(
      "insert Cvnwhite.Document 300 260\n"
      "activate\n"
      "close-object\n");
  ASSERT_EQ(probe.exit_code, 0) << probe.out << probe.err;
  const QRect place = ActivePlace(probe.out);
  ASSERT_EQ(place.size(), QSize(300, 260)) << probe.out;
  const int x = place.x(), y = place.y();
  auto at = [](int px, int py) { return std::to_string(px) + " " + std::to_string(py); };

  const HostRun run = RunHost(
      "insert Cvnwhite.Document 300 260\n"
      "call OpenPicture \"" + page_ + "\"\n"
      "activate\n"
      "snapshot before.png\n"
      // The bottom-right corner pulled 80 right and 50 down.
      "drag " + at(x + 298, y + 258) + " " + at(x + 378, y + 308) + "\n"
      "snapshot grown.png\n"
      // A pull cancelled with Esc changes nothing and keeps the object active.
      "mousedown " + at(x + 150, y + 1) + "\n"
      "mousemove " + at(x + 150, y + 100) + "\n"
      "key Esc\n"
      "mouseup " + at(x + 150, y + 100) + "\n"
      "echo cancelled\n"
      // The left edge pulled past the document's edge stops there.
      "drag " + at(x + 1, y + 150) + " " + at(x - 40, y + 150) + "\n"
      // The top edge pulled down beyond the bottom stops at the smallest frame.
      "drag " + at(x + 150, y + 1) + " " + at(x + 150, y + 600) + "\n"
      "merged-menu\n"
      "close-object\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // 380 by 310 pixels at 96 dpi are 10054 by 8202 hundredths of a millimetre: the container
  // placed the object, gave the editor its rectangle and extent, and the editor's item took it.
  EXPECT_TRUE(Contains(run.out, "object position " + at(x, y) + " 380x310\nobject placed 380 310\nobject extent 10054 8202\n"))
      << run.out;
  EXPECT_TRUE(Contains(run.out, "object extent 10054 8202\ncancelled\n")) << "Esc cancels the pull: " << run.out;
  // The left edge stops at the document's edge, 16 pixels to the left.
  EXPECT_TRUE(Contains(run.out, "object position " + at(x - 16, y) + " 396x310\n")) << run.out;
  // Pulled beyond the bottom edge, the top edge stops 32 pixels above it.
  EXPECT_TRUE(Contains(run.out, "object position " + at(x - 16, y + 310 - 32) + " 396x32\n")) << run.out;
  // Still active after every pull: the merged menu is the in-place one.
  EXPECT_TRUE(Contains(run.out, "object extent 10478 847\nmerged menu 5 menus\n")) << run.out;

  QImage before(QString::fromStdString(dir_ / "before.png"));
  QImage grown(QString::fromStdString(dir_ / "grown.png"));
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(grown.isNull());
  // The new corner is the resize bar's handle (black); before the pull it was the document.
  EXPECT_EQ(grown.pixelColor(x + 378, y + 308), QColor(Qt::black));
  EXPECT_EQ(before.pixelColor(x + 378, y + 308), QColor(250, 250, 246));
  // Inside the grown part the page's background redrawn at the new size: its hatch.
  bool hatch_grey = false;
  for (int dx = 0; dx < 12; ++dx) hatch_grey |= grown.pixelColor(x + 330 + dx, y + 290) == QColor(191, 191, 191);
  EXPECT_TRUE(hatch_grey);
  // The page itself is where it was, at the same zoom.
  EXPECT_EQ(grown.pixelColor(x + 4 + 99, y + 4 + 74), kPageColor);
}

TEST_F(Embedding, AFileDroppedOnTheInPlaceFrameOpensAsThePage) {
  const std::string tiff = dir_ / "dropped.tif";
  WriteLzwTiff(tiff, 800, 600, 1);
  const std::string copy = dir_ / "copy.tif";
  const HostRun run = RunHost(
      "insert Cvnwhite.Document 300 260\n"
      "call OpenPicture \"" + page_ + "\"\n"
      "drop 100 120 \"" + tiff + "\"\n"
      "activate\n"
      "drop 100 120 \"" + tiff + "\"\n"
      "snapshot dropped.png\n"
      "drop 100 120 \"" + (dir_ / "missing.tif") + "\"\n"
      "show-object\n"
      "object-answer file \"" + copy + "\"\n"
      "object-command 57611\n"
      "wait 500\n");
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  // Before activation the container's document takes no drop.
  EXPECT_TRUE(Contains(run.out, "= 0\ndrop refused\nactivated in place")) << run.out;
  EXPECT_TRUE(Contains(run.out, "object dropped \"" + tiff + "\" opened\n")) << run.out;
  // A file that cannot be read is reported, and the page in hand stays.
  EXPECT_TRUE(Contains(run.err, "messagebox \"Cannot open")) << run.err;
  EXPECT_TRUE(Contains(run.out, "missing.tif\" failed\n")) << run.out;

  // The dropped TIFF is the page now: at zoom 0.25 it takes 200 by 150 pixels of the view.
  QImage shot(QString::fromStdString(dir_ / "dropped.png"));
  ASSERT_FALSE(shot.isNull());
  const QRect place = ActivePlace(run.out);
  EXPECT_NE(shot.pixelColor(place.x() + 4 + 50, place.y() + 4 + 50), kPageColor);
  EXPECT_NE(shot.pixelColor(place.x() + 4 + 150, place.y() + 4 + 120), QColor(250, 250, 246));
  // Save Copy As writes that page, in its own format.
  const TiffInfo info = ReadTiffInfo(copy);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
}

TEST_F(Embedding, TheEditorEndsWithItsContainer) {
  // corvhost killed while it holds the object: the editor must not stay behind.
  QProcess host;
  host.setProcessEnvironment(env_);
  host.start(CORVHOST_PROGRAM, {"-"});
  ASSERT_TRUE(host.waitForStarted());
  host.write("insert Cvnwhite.Document\nactivate\necho ready\n");
  ASSERT_TRUE(host.waitForReadyRead(30000));
  while (!Contains(host.readAllStandardOutput().toStdString(), "ready")) ASSERT_TRUE(host.waitForReadyRead(30000));
  const std::vector<pid_t> children = Children(static_cast<pid_t>(host.processId()));
  ASSERT_EQ(children.size(), 1u);
  ::kill(static_cast<pid_t>(host.processId()), SIGKILL);
  host.waitForFinished();
  EXPECT_TRUE(EndsWithin(children[0], std::chrono::seconds(10))) << "cvnwhite " << children[0] << " was left running";
}

TEST_F(Embedding, AContainerThatNeverReadsDoesNotHangTheEditor) {
  // A container of the test's own: it sends work that makes the editor send many pictures,
  // never reads one, then asks the editor to close. An editor that waited for the container to
  // read would never see the close.
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, ends[1], 4);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  environment.push_back("CORVANE_EMBEDDING_FD=4");
  environment.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = CVNWHITE_PROGRAM, flag = "/Embedding";
  char* argv[] = {program.data(), flag.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &files, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&files);
  ::close(ends[1]);

  auto say = [&](const std::string& line) {
    return ::write(ends[0], line.data(), line.size()) == static_cast<ssize_t>(line.size());
  };
  ASSERT_TRUE(say("activate 800 600\n"));
  // Each command, read on its own, gives a new picture of 800 by 600 pixels: far more than a
  // socket holds.
  for (int i = 0; i < 150; ++i) {
    ASSERT_TRUE(say(i % 2 ? "command 32776\n" : "command 32774\n"));  // zoom out, zoom in
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(say("close\n"));
  const bool ended = EndsWithin(pid, std::chrono::seconds(30));
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(ends[0]);
  EXPECT_TRUE(ended) << "the editor hung on a container that does not read";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Embedding, EmbeddingWithoutAContainerEndsWithAClearError) {
  QProcess process;
  process.setProcessEnvironment(env_);
  process.start(CVNWHITE_PROGRAM, {"/Embedding"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(Contains(process.readAllStandardError().toStdString(), "started embedded without a container connection"));
}

}  // namespace
}  // namespace cvnwhite::testing
