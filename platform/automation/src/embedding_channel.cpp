/*
 * Exchanges line-based messages over a non-blocking socket driven by the Qt event loop. Outgoing
 * words are joined with spaces into lines, queued and written as far as the socket accepts, with a
 * write notifier enabled only while bytes remain; incoming bytes are buffered and split into words
 * at each newline, each message going to on_message. wait_for runs the event loop until a message
 * starting with a given word arrives. An error, end of file or destruction closes the descriptor,
 * drops the notifiers and queue and calls on_closed once, except from the destructor.
 */
#include "automation/embedding_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>

#include "automation/literal.h"
#include "automation/variant.h"
#include "wire_descriptor.h"

namespace automation {
namespace {

// What may wait for a peer that does not read; beyond it the oldest pictures go.
constexpr size_t kQueueLimit = 8u << 20;

// The only lines the queue may drop when the peer falls behind.
bool is_picture(const std::string& line) { return line.rfind("frame ", 0) == 0; }

}  // namespace

EmbeddingChannel::EmbeddingChannel(int fd, std::function<void(const Words&)> on_message,
                                   std::function<void()> on_closed)
    : fd_(fd), on_message_(std::move(on_message)), on_closed_(std::move(on_closed)) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    reader_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(reader_.get(), &QSocketNotifier::activated, reader_.get(), [this] { read_ready(); });
    writer_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
    // Enabled by flush only while bytes are queued; a writable socket would otherwise fire
    // continuously.
    writer_->setEnabled(false);
    QObject::connect(writer_.get(), &QSocketNotifier::activated, writer_.get(), [this] { write_ready(); });
}

EmbeddingChannel::~EmbeddingChannel() {
    // Cleared first so destruction never calls back into the owner.
    on_closed_ = nullptr;
    close_channel();
}

int EmbeddingChannel::embedding_fd() { return detail::wire_descriptor(kEmbeddingFdVariable); }

// Formatted as a literal so text with spaces or quotes survives split_words on the other side.
std::string EmbeddingChannel::text(const std::string& value) { return format_literal(Variant(value)); }

std::string EmbeddingChannel::text_of(const std::string& word) {
    try {
        return parse_literal(word, Escapes::Full).to_string();
    } catch (const std::exception&) {
        // A word that is not a valid literal comes back as written.
        return word;
    }
}

bool EmbeddingChannel::send(const Words& words) {
    if (fd_ < 0) return false;
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    output_.push_back(line + "\n");
    size_t total = queued_bytes();
    // A peer that stopped reading: the oldest pictures are dropped (never the first line, part
    // of which may be on the wire already, and never other messages).
    for (auto it = output_.begin() + 1; total > kQueueLimit && it != output_.end();) {
        // The last line is kept, so the newest picture stays: with [line partly sent, frame1,
        // frame2] over the limit, frame1 goes and frame2 remains.
        if (is_picture(*it) && std::next(it) != output_.end()) {
            total -= it->size();
            it = output_.erase(it);
        } else {
            ++it;
        }
    }
    flush();
    // False when the channel was already closed or closed during flush.
    return fd_ >= 0;
}

size_t EmbeddingChannel::queued_bytes() const {
    size_t total = 0;
    for (const std::string& line : output_) total += line.size();
    // The offset excludes the part of the front line already on the wire.
    return total - output_offset_;
}

void EmbeddingChannel::flush() {
    while (fd_ >= 0 && !output_.empty()) {
        const std::string& line = output_.front();
        const ssize_t n = ::send(fd_, line.data() + output_offset_, line.size() - output_offset_, MSG_NOSIGNAL);
        // EINTR retries at once; EAGAIN leaves the rest to the write notifier; zero bytes or any
        // other error closes the channel.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            close_channel();
            return;
        }
        output_offset_ += static_cast<size_t>(n);
        if (output_offset_ == line.size()) {
            output_.pop_front();
            output_offset_ = 0;
        }
    }
    // Both notifiers are null after close_channel.
    if (writer_) writer_->setEnabled(fd_ >= 0 && !output_.empty());
}

void EmbeddingChannel::write_ready() { flush(); }

void EmbeddingChannel::read_ready() {
    if (fd_ < 0) return;
    char chunk[65536];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
        close_channel();
        return;
    }
    input_.append(chunk, static_cast<size_t>(n));
    // fd_ is checked again because on_message_ may close the channel.
    for (size_t newline; fd_ >= 0 && (newline = input_.find('\n')) != std::string::npos;) {
        Words words;
        try {
            words = split_words(std::string_view(input_).substr(0, newline));
        } catch (const std::invalid_argument&) {
            // A line with an unterminated quote carries no message; the lines after it do.
        }
        input_.erase(0, newline + 1);
        if (words.empty()) continue;
        if (on_message_) on_message_(words);
        // A matching message goes to on_message and is also kept for wait_for.
        if (!awaited_word_.empty() && words[0] == awaited_word_) {
            awaited_ = words;
            awaited_word_.clear();
        }
    }
}

std::optional<EmbeddingChannel::Words> EmbeddingChannel::wait_for(const std::string& word, int timeout_ms) {
    awaited_.reset();
    awaited_word_ = word;
    const QDeadlineTimer deadline(timeout_ms);
    // Each pass waits at most 20 ms so the deadline is checked; other events, including other
    // messages, are handled meanwhile. A negative timeout_ms never expires.
    while (!awaited_ && fd_ >= 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    awaited_word_.clear();
    std::optional<Words> found = std::move(awaited_);
    // Moving from an optional leaves it engaged, hence the reset.
    awaited_.reset();
    return found;
}

void EmbeddingChannel::close_channel() {
    // A second close does nothing.
    if (fd_ < 0) return;
    reader_.reset();
    writer_.reset();
    ::close(fd_);
    fd_ = -1;
    output_.clear();
    output_offset_ = 0;
    if (on_closed_) {
        // Moved out before the call so a reentrant close finds no callback and it runs only once.
        auto closed = std::move(on_closed_);
        closed();
    }
}

}  // namespace automation
