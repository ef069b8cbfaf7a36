#include "extension/SEStdioHost.h"
#include "support/TestEnvironment.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {
using Json = SEHost::Json;

QByteArray frame(const QByteArray &payload) {
    const quint32 length = quint32(payload.size());
    return QByteArray(reinterpret_cast<const char *>(&length), 4) + payload;
}

class ExtensionStdioHostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(input), 0);
        ::fcntl(input[1], F_SETFL, O_NONBLOCK);
        ASSERT_EQ(::pipe(output), 0);
        host = std::make_unique<SEStdioHost>(input[0], output[1]);
        SEHost::Events events;
        events.pageMessage = [this](const QString &name, const SEPage &page, const Json &info) {
            messages.append({name, page, info});
        };
        events.toolbar = [this](const QRect &window) { toolbar.append(window); };
        host->setEvents(events);
    }
    void TearDown() override {
        host.reset();
        for (int fd : {input[0], input[1], output[0], output[1]})
            if (fd >= 0)
                ::close(fd);
    }
    // The host reads on this same thread: feed the pipe a bufferful at a time and let it drain.
    void write(const QByteArray &bytes) {
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(input[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (errno == EAGAIN)
                spinEventLoop(5);
            else
                FAIL() << "write failed";
        }
    }
    Json readFrame() {
        quint32 length = 0;
        EXPECT_EQ(::read(output[0], &length, 4), 4);
        QByteArray payload(length, '\0');
        EXPECT_EQ(::read(output[0], payload.data(), length), qint64(length));
        return Json::parse(payload.toStdString());
    }

    struct Message {
        QString name;
        SEPage page;
        Json info;
    };
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    std::unique_ptr<SEStdioHost> host;
    QList<Message> messages;
    QList<QRect> toolbar;
};

TEST_F(ExtensionStdioHostTest, FramesSplitAcrossReadsAndOversizedOnesAreDropped) {
    const QByteArray first = frame(R"({"type":"page_message","name":"form_submit","userInfo":{"url":"a.com"},)"
                                   R"("page":{"tabId":3,"documentId":"d","url":"https://a.com/","title":"A"}})");
    write(first.left(3));
    spinEventLoop(20);
    write(first.mid(3));
    // A frame over 1 MB is skipped whole, and the frame after it still reads.
    const QByteArray big(1024 * 1024 + 10, 'x');
    write(frame(big).left(70000));
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    write(frame(big).mid(70000) +
          frame(R"({"type":"toolbar","window":{"left":10,"top":20,"width":800,"height":600}})"));
    ASSERT_TRUE(waitUntil([&] { return toolbar.size() == 1; }));
    EXPECT_EQ(messages[0].name, QStringLiteral("form_submit"));
    EXPECT_EQ(messages[0].page.tabId, 3);
    EXPECT_EQ(messages[0].page.url.host(), QStringLiteral("a.com"));
    EXPECT_EQ(messages[0].info["url"], "a.com");
    EXPECT_EQ(toolbar[0], QRect(10, 20, 800, 600));
}

TEST_F(ExtensionStdioHostTest, ActivePageIsAskedForAndAnsweredByRequestId) {
    std::optional<std::optional<SEPage>> answer;
    host->getActivePage([&](const std::optional<SEPage> &page) { answer = page; });
    const Json request = readFrame();
    EXPECT_EQ(request["type"], "get_active_page");
    write(frame(QByteArray::fromStdString(
        Json({{"type", "active_page"}, {"requestId", request["requestId"]}, {"page", nullptr}}).dump())));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->has_value()) << "no active page";

    SEPage page;
    page.tabId = 4;
    page.documentId = QStringLiteral("doc");
    page.url = QUrl(QStringLiteral("https://b.org/x"));
    host->dispatchMessage(page, QStringLiteral("get_document"), Json({{"messageId", 9}}));
    const Json dispatch = readFrame();
    EXPECT_EQ(dispatch["type"], "dispatch");
    EXPECT_EQ(dispatch["page"]["documentId"], "doc");
    EXPECT_EQ(dispatch["userInfo"]["messageId"], 9);
}

TEST_F(ExtensionStdioHostTest, EndOfInputFinishes) {
    int finished = 0;
    QObject::connect(host.get(), &SEStdioHost::finished, [&] { ++finished; });
    ::close(input[1]);
    input[1] = -1;
    EXPECT_TRUE(waitUntil([&] { return finished == 1; }));
}
} // namespace
