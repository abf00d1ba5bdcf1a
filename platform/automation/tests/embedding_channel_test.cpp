// The embedding channel between two ends of a socket pair, served from the event loop: messages
// arrive whole and in order both ways; a peer that stops reading never blocks the sender, whose
// queue gives up old pictures but no other message; a peer that goes away closes the channel.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "automation/embedding_channel.h"

namespace automation {
namespace {

using Words = EmbeddingChannel::Words;

// How long a test waits for what the other end sends: far above any normal time, so that only
// a fault, never a busy machine, runs it out.
constexpr int kPatienceMs = 60000;

struct Pair {
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
    int fds[2] = {-1, -1};
};

TEST(EmbeddingChannel, MessagesTravelWholeBothWaysAndTextsKeepTheirBlanksAndQuotes) {
    Pair pair;
    std::vector<Words> at_a, at_b;
    EmbeddingChannel a(pair.fds[0], [&](const Words& w) { at_a.push_back(w); }, nullptr);
    EmbeddingChannel b(pair.fds[1], [&](const Words& w) { at_b.push_back(w); }, nullptr);
    const std::string text = "a \"quoted\" text\twith blanks";
    ASSERT_TRUE(a.send({"menu", EmbeddingChannel::text(text)}));
    ASSERT_TRUE(a.send({"item", "57643", EmbeddingChannel::text("&Undo\tCtrl+Z"), "0"}));
    ASSERT_TRUE(b.send({"activated", "300", "200"}));
    ASSERT_TRUE(b.wait_for("x", 0) == std::nullopt);
    const auto answered = a.wait_for("activated", kPatienceMs);
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(*answered, (Words{"activated", "300", "200"}));
    QElapsedTimer waited;
    waited.start();
    while (at_b.size() < 2 && waited.elapsed() < kPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(at_b.size(), 2u);
    EXPECT_EQ(EmbeddingChannel::text_of(at_b[0][1]), text);
    EXPECT_EQ(EmbeddingChannel::text_of(at_b[1][2]), "&Undo\tCtrl+Z");
}

// A line of the peer's that does not split into words (an unterminated quote) is no message:
// the channel stays open and the lines after it arrive.
TEST(EmbeddingChannel, ALineThatDoesNotSplitIsSkippedAndTheNextArrive) {
    Pair pair;
    std::vector<Words> got;
    bool closed = false;
    EmbeddingChannel channel(pair.fds[0], [&](const Words& w) { got.push_back(w); }, [&] { closed = true; });
    const std::string bytes = "key 1 2 \"unterminated\nactivated 300 200\n";
    ASSERT_EQ(::write(pair.fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const auto answered = channel.wait_for("activated", 5000);
    ASSERT_TRUE(answered.has_value());
    EXPECT_EQ(got, (std::vector<Words>{{"activated", "300", "200"}}));
    EXPECT_TRUE(channel.connected());
    EXPECT_FALSE(closed);
    ::close(pair.fds[1]);
}

TEST(EmbeddingChannel, APeerThatDoesNotReadNeverBlocksAndOnlyOldPicturesAreDropped) {
    Pair pair;
    EmbeddingChannel sender(pair.fds[0], nullptr, nullptr);
    const std::string picture(256 * 1024, 'P');
    // Were a send to wait for the peer, this loop would never end (the test's time-out tells).
    sender.send({"menubar"});
    for (int i = 0; i < 100; ++i) {  // 25 MB of pictures to a peer that reads nothing
        ASSERT_TRUE(sender.send({"frame", std::to_string(i), "1", picture}));
        if (i == 50) sender.send({"deactivated"});
    }
    EXPECT_LE(sender.queued_bytes(), (8u << 20) + 2 * picture.size());

    // Now the peer reads: every message that is not a picture came through, in order, and the
    // pictures that came are the newest, in order.
    std::vector<Words> got;
    EmbeddingChannel reader(pair.fds[1], [&](const Words& w) { got.push_back(w); }, nullptr);
    QElapsedTimer reading;
    reading.start();
    while ((got.empty() || got.back()[0] != "frame" || got.back()[1] != "99") && reading.elapsed() < kPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), Words{"menubar"});
    std::vector<int> frames;
    for (const Words& w : got) {
        if (w[0] == "frame") frames.push_back(std::stoi(w[1]));
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), 99);
    EXPECT_LT(frames.size(), 100u) << "old pictures were dropped";
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const Words& w) { return w[0] == "deactivated"; }));
}

TEST(EmbeddingChannel, APeerThatGoesAwayClosesTheChannel) {
    Pair pair;
    bool closed = false;
    EmbeddingChannel a(pair.fds[0], nullptr, [&] { closed = true; });
    ::close(pair.fds[1]);
    EXPECT_FALSE(a.wait_for("anything", kPatienceMs).has_value());
    EXPECT_TRUE(closed);
    EXPECT_FALSE(a.connected());
    EXPECT_FALSE(a.send({"late"}));
}

}  // namespace
}  // namespace automation
