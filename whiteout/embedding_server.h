// The document served to a container (started with /Embedding): the embedding channel's
// messages become in-place activation, input, commands and the embedded window; the server
// calls the container back with its merged-menu part, its in-place toolbar, pictures of its
// in-place window and the changes of its state. Nothing here waits for the container: a
// container that stops answering leaves the editor working, and one that goes away ends it.
#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "automation/embedding_channel.h"
#include "main_frame.h"
#include "resources.h"
#include "srvr_item.h"

namespace cvnwhite {

class CCvnwhiteApp;
class CInPlaceFrame;

class CEmbeddingServer : public CommandTarget {
 public:
  // Serves fd (the channel's descriptor, owned from here on).
  CEmbeddingServer(CCvnwhiteApp& app, int fd);
  ~CEmbeddingServer() override;

  bool InPlaceActive() const { return in_place_ != nullptr; }
  CInPlaceFrame* in_place_frame() const { return in_place_.get(); }

  // CommandTarget: the commands of the embedded and in-place states.
  bool OnCommand(int id) override;
  std::optional<bool> CommandEnabled(int id) const override;

  // The document changed what its window shows: the container gets a new picture.
  void ScheduleFrame();

 private:
  using Words = automation::EmbeddingChannel::Words;

  void OnMessage(const Words& words);
  void OnContainerGone();
  void Activate(int width, int height);
  // Ends in-place activation; told to the container unless it asked for it.
  void OnDeactivateUI(bool tell_container);
  void ShowEmbedded();
  void Mouse(const std::string& kind, int x, int y);
  void Key(int qt_key, int modifiers, const std::string& text);
  void SendMenus(const char* header, std::span<const Menu> menus);
  void SendToolbar(const std::vector<int>& toolbar);
  void SendFrame();
  void SendExtent();
  // The resize bar asks for a new rectangle: the container is asked to move the object there.
  void RequestPositionChange(QRect wanted);
  // The container placed the object: the in-place frame takes the new size.
  void OnSetItemRects(int width, int height);
  // A drag and drop at a point of the in-place window, delivered to the drop target there.
  void Drop(int x, int y, const std::vector<std::string>& paths);
  void OpenDroppedFile(const std::string& path);

  void OnFileUpdate();
  void OnFileSaveCopyAs();
  void OnFilePrintPreview();
  void OnFilePrintSetup();
  void OnCancelInPlace();
  void OnAppAbout();
  // The container's answer to the server's next dialog of a kind (file, messagebox, print,
  // preview), for runs without a person.
  void QueueAnswer(const std::string& kind, const std::string& value);

  CCvnwhiteApp& app_;
  CCvnwhiteSrvrItem item_;
  std::unique_ptr<automation::EmbeddingChannel> channel_;
  std::unique_ptr<CInPlaceFrame> in_place_;
  QPointer<QWidget> grabbed_;  // the widget a press went to, which gets the moves and release
  bool frame_pending_ = false;
  bool shown_ = false;
  bool in_place_toolbar_shown_ = true;
};

}  // namespace cvnwhite
