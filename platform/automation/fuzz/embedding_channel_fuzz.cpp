// The embedding channel between a container and an object's program, over a real socket pair
// served from the event loop. The first byte chooses what the rest is:
//   even: bytes the peer writes, in pieces split at byte 0x1F (written one by one, the channel
//         reading between them), then the peer goes away. Every line the channel can split
//         into words reaches the handler as those words, whole and in order, whatever lines
//         around it hold; then the channel closes.
//   odd:  texts split at byte 0x1F, sent as one message of quoted words from one channel to
//         another: each arrives as the text sent.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "automation/embedding_channel.h"
#include "automation/literal.h"

namespace {

using automation::EmbeddingChannel;
using Words = EmbeddingChannel::Words;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    __builtin_trap();
}

std::vector<std::string_view> split_at(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void run_events_until(const bool& done) {
    const QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done) fail("the channel did not finish within 10 s");
}

void read_from_peer(std::string_view input) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    std::vector<Words> received;
    bool closed = false;
    EmbeddingChannel channel(
        fds[0],
        [&](const Words& words) {
            if (words.empty()) fail("an empty message");
            for (const std::string& w : words) (void)EmbeddingChannel::text_of(w);
            received.push_back(words);
        },
        [&] { closed = true; });
    std::string sent;
    for (const std::string_view piece : split_at(input, '\x1f')) {
        write_all(fds[1], piece);
        sent += piece;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    ::close(fds[1]);
    run_events_until(closed);

    // What the peer's lines say, each as a line on its own would.
    std::vector<Words> expected;
    std::vector<std::string_view> lines = split_at(sent, '\n');
    lines.pop_back();  // the part after the last line break is no message
    for (const std::string_view line : lines) {
        try {
            Words words = automation::split_words(line);
            if (!words.empty()) expected.push_back(std::move(words));
        } catch (const std::invalid_argument&) {
            // a line that does not split into words carries no message
        }
    }
    if (received != expected)
        fail("received " + std::to_string(received.size()) + " messages, the lines hold " +
             std::to_string(expected.size()));
}

void texts_between_channels(std::string_view input) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    const std::vector<std::string_view> texts = split_at(input, '\x1f');
    Words message{"texts"};
    for (const std::string_view t : texts)
        message.push_back(EmbeddingChannel::text(std::string(t)));
    std::vector<Words> received;
    bool arrived = false;
    EmbeddingChannel sender(fds[0], nullptr, nullptr);
    EmbeddingChannel receiver(
        fds[1],
        [&](const Words& words) {
            received.push_back(words);
            arrived = true;
        },
        nullptr);
    if (!sender.send(message)) fail("the message was not sent");
    run_events_until(arrived);
    if (received.size() != 1 || received[0].size() != texts.size() + 1)
        fail("the texts did not arrive as one message");
    for (size_t i = 0; i < texts.size(); ++i) {
        if (EmbeddingChannel::text_of(received[0][i + 1]) != texts[i])
            fail("a text arrived otherwise: " + received[0][i + 1]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Kept to the end of the process: the channels are served from its event loop.
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0)
        read_from_peer(rest);
    else
        texts_between_channels(rest);
    return 0;
}
