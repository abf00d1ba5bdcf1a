// The link between a container and an object that a program of its own serves embedded: one
// socket beside the automation one (descriptor 4, named by CORVANE_EMBEDDING_FD), carrying
// messages both ways as lines of words (texts as quoted literals). The container tells the
// object to activate, deactivate, show itself or take input; the object calls back with its
// menus, toolbar, pictures of its window and changes of its state.
//
// Sending never blocks: a peer that stops reading gets its messages queued, and once the queue
// holds more than a limit the oldest pictures are dropped, so that neither side hangs on the
// other. A peer that goes away closes the channel (closed handler).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/registry.h"

class QSocketNotifier;

namespace automation {

inline constexpr const char* kEmbeddingFdVariable = "CORVANE_EMBEDDING_FD";
inline constexpr int kEmbeddingChildFd = 4;

class EmbeddingChannel {
public:
    using Words = std::vector<std::string>;

    // Serves fd from the running Qt event loop; the channel owns and closes it.
    EmbeddingChannel(int fd, std::function<void(const Words&)> on_message, std::function<void()> on_closed);
    ~EmbeddingChannel();
    EmbeddingChannel(const EmbeddingChannel&) = delete;
    EmbeddingChannel& operator=(const EmbeddingChannel&) = delete;

    // The descriptor named by CORVANE_EMBEDDING_FD, or -1.
    static int embedding_fd();
    // A word that carries any text (quoted), for send.
    static std::string text(const std::string& value);
    // The text a quoted word carries.
    static std::string text_of(const std::string& word);

    // Queues the message and writes what the socket takes now. False once the peer is gone.
    bool send(const Words& words);
    bool connected() const { return fd_ >= 0; }
    // Runs the event loop until a message starting with `word` arrives (every message still
    // goes to the handler first), the peer goes away, or timeout_ms pass.
    std::optional<Words> wait_for(const std::string& word, int timeout_ms);
    // Bytes waiting to be written (what a peer that does not read has left behind).
    size_t queued_bytes() const;

private:
    void read_ready();
    void write_ready();
    void flush();
    void close_channel();

    int fd_;
    std::function<void(const Words&)> on_message_;
    std::function<void()> on_closed_;
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    std::string input_;
    std::deque<std::string> output_;
    size_t output_offset_ = 0;  // of the first queued line, already written
    std::optional<Words> awaited_;
    std::string awaited_word_;
};

// An object served embedded: its automation side and its embedding channel.
struct EmbeddedServer {
    std::shared_ptr<Dispatch> object;
    int channel_fd = -1;  // the container's end, for an EmbeddingChannel
};

// Starts the class's program as "PROGRAM /Embedding" with the automation socket as descriptor 3
// and the embedding socket as descriptor 4; Error 429 when it cannot be started or does not
// answer.
EmbeddedServer start_embedded_server(const ClassEntry& entry);

}  // namespace automation
