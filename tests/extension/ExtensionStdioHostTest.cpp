/*
 * Runs an SEStdioHost over two real pipes, with the test in the place of the browser: it writes
 * frames of a 4-byte length and JSON to one pipe and reads the host's own frames from the other.
 * Host and test share one thread, so nothing written is handled until the event loop spins. Parsed
 * events land in m_messages and m_toolbar, or in a handler's captured variable, and the tests poll
 * those with waitUntil.
 */
#include "extension/SEStdioHost.h"
#include "support/TestEnvironment.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {
using Json = SEHost::Json;

// The length is in the machine's own byte order and counts the payload only, so 5 bytes of payload
// make a 9-byte frame. readFrame relies on the same layout.
QByteArray frame(const QByteArray &payload) {
    const quint32 length = quint32(payload.size());
    return QByteArray(reinterpret_cast<const char *>(&length), 4) + payload;
}

class ExtensionStdioHostTest : public testing::Test {
protected:
    void SetUp() override {
        // Index 0 of a pipe is its read end and 1 its write end, so the host gets m_input[0] and
        // m_output[1]. The test's write end is non-blocking: a full pipe then gives EAGAIN instead
        // of stopping the thread that has to drain it.
        ASSERT_EQ(::pipe(m_input), 0);
        ::fcntl(m_input[1], F_SETFL, O_NONBLOCK);
        ASSERT_EQ(::pipe(m_output), 0);
        m_host = std::make_unique<SEStdioHost>(m_input[0], m_output[1]);
        SEHost::Events events;
        events.pageMessage = [this](const QString &name, const SEPage &page, const Json &info) {
            m_messages.append({name, page, info});
        };
        events.toolbar = [this](const QRect &window) { m_toolbar.append(window); };
        m_host->setEvents(events);
    }
    void TearDown() override {
        // The host goes first, while its descriptors are still open.
        m_host.reset();
        for (int fd : {m_input[0], m_input[1], m_output[0], m_output[1]})
            if (fd >= 0)
                ::close(fd);
    }
    // The host reads on this same thread: feed the pipe a bufferful at a time and let it drain.
    void write(const QByteArray &bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            // A pipe may take only part of the bytes, so done moves by what was accepted and the
            // loop offers the rest.
            const ssize_t n = ::write(m_input[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (errno == EAGAIN)
                spinEventLoop(5);
            else
                FAIL() << "write failed";
        }
    }
    // This end is left blocking, so the call waits for a frame: use it only after something that
    // makes the host send one.
    Json readFrame() {
        quint32 length = 0;
        EXPECT_EQ(::read(m_output[0], &length, 4), 4);
        QByteArray payload(length, '\0');
        EXPECT_EQ(::read(m_output[0], payload.data(), length), qint64(length));
        return Json::parse(payload.toStdString());
    }

    struct Message {
        QString name;
        SEPage page;
        Json info;
    };
    // -1 marks an end that is not open, which TearDown skips.
    int m_input[2] = {-1, -1};
    int m_output[2] = {-1, -1};
    std::unique_ptr<SEStdioHost> m_host;
    QList<Message> m_messages;
    QList<QRect> m_toolbar;
};

TEST_F(ExtensionStdioHostTest, FramesSplitAcrossReadsAndOversizedOnesAreDropped) {
    const QByteArray first = frame(R"({"type":"page_message","name":"form_submit","userInfo":{"url":"a.com"},)"
                                   R"("page":{"tabId":3,"documentId":"d","url":"https://a.com/","title":"A"}})");
    // Three bytes are less than the length prefix itself, so the host has to keep them until the
    // rest arrives.
    write(first.left(3));
    spinEventLoop(20);
    write(first.mid(3));
    // A frame over 1 MB is skipped whole, and the frame after it still reads.
    const QByteArray big(1024 * 1024 + 10, 'x');
    // The cut falls inside the big payload, so the skipping has to carry on from one read to the
    // next.
    write(frame(big).left(70000));
    ASSERT_TRUE(waitUntil([&] { return m_messages.size() == 1; }));
    write(frame(big).mid(70000) +
          frame(R"({"type":"toolbar","window":{"left":10,"top":20,"width":800,"height":600}})"));
    ASSERT_TRUE(waitUntil([&] { return m_toolbar.size() == 1; }));
    EXPECT_EQ(m_messages[0].name, QStringLiteral("form_submit"));
    EXPECT_EQ(m_messages[0].page.tabId, 3);
    EXPECT_EQ(m_messages[0].page.url.host(), QStringLiteral("a.com"));
    EXPECT_EQ(m_messages[0].info["url"], "a.com");
    EXPECT_EQ(m_toolbar[0], QRect(10, 20, 800, 600));
}

TEST_F(ExtensionStdioHostTest, ActivePageIsAskedForAndAnsweredByRequestId) {
    // The outer optional tells whether the handler ran, the inner one what it was given; a single
    // optional could not tell "no answer yet" from "no active page".
    std::optional<std::optional<SEPage>> answer;
    m_host->getActivePage([&](const std::optional<SEPage> &page) { answer = page; });
    const Json request = readFrame();
    EXPECT_EQ(request["type"], "get_active_page");
    // The requestId is copied from the request, as it is what ties the answer to the waiting
    // handler.
    write(frame(QByteArray::fromStdString(
        Json({{"type", "active_page"}, {"requestId", request["requestId"]}, {"page", nullptr}}).dump())));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value()) << "no active page";

    SEPage page;
    page.tabId = 4;
    page.documentId = QStringLiteral("doc");
    page.url = QUrl(QStringLiteral("https://b.org/x"));
    m_host->dispatchMessage(page, QStringLiteral("get_document"), Json({{"messageId", 9}}));
    const Json dispatch = readFrame();
    EXPECT_EQ(dispatch["type"], "dispatch");
    EXPECT_EQ(dispatch["page"]["documentId"], "doc");
    EXPECT_EQ(dispatch["userInfo"]["messageId"], 9);
}

TEST_F(ExtensionStdioHostTest, EndOfInputFinishes) {
    int finished = 0;
    QObject::connect(m_host.get(), &SEStdioHost::finished, [&] { ++finished; });
    ::close(m_input[1]);
    // Forgetting the number keeps TearDown from closing it a second time, when it may already
    // belong to another descriptor.
    m_input[1] = -1;
    EXPECT_TRUE(waitUntil([&] { return finished == 1; }));
}
} // namespace
