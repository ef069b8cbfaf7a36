/*
 * Starts the extension host as a real process and tests it from the outside, through its standard
 * streams, a local automation socket and a fake autofill server. Frames the process writes are cut
 * out of a byte buffer, recorded and, where the browser or the page script would reply, answered
 * at once with canned data. The tests send a browser frame, wait until the server or the recorded
 * frames show the effect, and then check the contents. The server's port and the temporary home
 * have to be in the environment before the process starts.
 */
#include "support/FakeAutofillServer.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Json = nlohmann::ordered_json;

// Plays the browser and the page for a real kestrova-extension: frames on its standard streams, the
// page script's answers, and the popup driven through the automation socket.
class ExtensionBlackBoxTest : public testing::Test {
protected:
    // The child inherits the machine's environment with some entries replaced: settings and data
    // go to the temporary home, so a run does not read or change the user's own.
    void SetUp() override {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KST_AUTOFILL_PORT"), QString::number(m_server.port()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        // No session bus: the keychain is out of reach and the token lives in memory only.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        env.insert(QStringLiteral("KST_EXTENSION_AUTOMATION"), automationPath());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readFrames(); });
        m_process.start(QStringLiteral(KESTROVA_EXTENSION), {QStringLiteral("chrome-extension://test/")});
        ASSERT_TRUE(m_process.waitForStarted(5000));
    }
    void TearDown() override {
        m_process.closeWriteChannel();
        // The closed input tells the process that the browser is gone; if it has not ended three
        // seconds later it is killed, so a hang does not outlive the test.
        if (!m_process.waitForFinished(3000))
            m_process.kill();
    }

    QString automationPath() const { return m_home.filePath(QStringLiteral("automation")); }

    // A frame is a four-byte length in the machine's byte order, then that many bytes of JSON. A
    // payload of 300 bytes starts with 2C 01 00 00 on a little-endian machine.
    void send(const Json &frame) {
        const QByteArray payload = QByteArray::fromStdString(frame.dump());
        const quint32 length = quint32(payload.size());
        m_process.write(QByteArray(reinterpret_cast<const char *>(&length), 4) + payload);
    }
    // Output arrives in arbitrary pieces: one read may bring half a frame or several. Bytes pile
    // up in the buffer and the loop takes out the whole frames.
    void readFrames() {
        m_buffer += m_process.readAllStandardOutput();
        while (m_buffer.size() >= 4) {
            quint32 length = 0;
            std::memcpy(&length, m_buffer.constData(), 4);
            // A length of 10 needs 14 bytes in all: with 13 the loop stops and the rest waits for
            // the next read. The sum is done in 64 bits, so a large length cannot wrap.
            if (m_buffer.size() < 4 + qint64(length))
                break;
            const Json frame = Json::parse(m_buffer.mid(4, length).toStdString());
            m_buffer.remove(0, 4 + length);
            m_frames.append(frame);
            answer(frame);
        }
    }
    // The browser's side: the active page, and the page script's replies.
    void answer(const Json &frame) {
        const std::string type = frame.value("type", "");
        if (type == "get_active_page") {
            send({{"type", "active_page"}, {"requestId", frame["requestId"]}, {"page", m_page}});
        } else if (type == "dispatch") {
            const std::string name = frame["name"];
            // Messages without an entry in the table, such as autofill and show_message, get no
            // reply; the tests find them through dispatched().
            if (!m_pageReplies.contains(name))
                return;
            // The copy takes the id of this very request, which ties the reply to its question and
            // leaves the table unchanged.
            Json reply = m_pageReplies[name];
            reply["messageId"] = frame["userInfo"]["messageId"];
            send({{"type", "page_message"}, {"name", "response"}, {"userInfo", reply}, {"page", frame["page"]}});
        }
    }
    QList<Json> dispatched(const std::string &name) const {
        QList<Json> found;
        for (const Json &frame : m_frames)
            if (frame.value("type", "") == "dispatch" && frame.value("name", "") == name)
                found.append(frame);
        return found;
    }
    // Sends one command as a line and reads one line back. The connection is made on first use and
    // kept for later commands; no answer in time gives a null Json.
    Json automation(const Json &command) {
        if (m_socket.state() != QLocalSocket::ConnectedState) {
            waitUntil([&] {
                m_socket.connectToServer(automationPath());
                return m_socket.waitForConnected(200);
            });
        }
        m_socket.write(QByteArray::fromStdString(command.dump()) + '\n');
        // A line that is already buffered has to be looked for first, since waiting for new data
        // would then just run out its 50 ms.
        if (!waitUntil([&] { return m_socket.canReadLine() || m_socket.waitForReadyRead(50); }))
            return Json();
        return Json::parse(m_socket.readLine().toStdString());
    }
    bool waitForScreen(const std::string &name) {
        return waitUntil([&] { return automation({{"cmd", "state"}}).value("top", "") == name; });
    }

    FakeAutofillServer m_server;
    // Declared before the process and so destroyed after it: the directory with the socket and the
    // settings is still there while the process object goes away.
    QTemporaryDir m_home;
    QProcess m_process;
    QByteArray m_buffer;
    QList<Json> m_frames;
    QLocalSocket m_socket;
    Json m_page = {{"tabId", 5}, {"documentId", "doc-a"}, {"url", "https://shop.example/login"}, {"title", "Shop"}};
    // The page script's answers by message name. The ids given here come back in the autofill
    // message, which shows that they were used.
    Json m_pageReplies = {
        {"get_document", {{"mDocument", "doc-a"}}},
        {"find_forms", {{"loginForm", true}}},
        {"find_inputs", {{"hasLoginInput", true}}},
        {"get_autofill_ids", {{"login", "1"}, {"password", "2"}}},
    };
};

TEST_F(ExtensionBlackBoxTest, AFormSubmissionReachesTheServerVerifiedAndEncrypted) {
    send({{"type", "page_message"},
          {"name", "form_submit"},
          {"userInfo",
           {{"account", {{"login", "ann"}, {"password", "s3cret"}}},
            {"url", "shop.example"},
            {"href", "https://shop.example/login"}}},
          {"page", m_page}});
    ASSERT_TRUE(waitUntil([&] { return m_server.receivedTypes().contains(QStringLiteral("form_submit")); }));
    EXPECT_EQ(m_server.receivedTypes(), QStringList({QStringLiteral("handshake"), QStringLiteral("form_submit")}));
    const auto &submit = m_server.received().last();
    EXPECT_TRUE(submit.verified);
    EXPECT_EQ(submit.clear["account"]["login"], "ann");
    EXPECT_EQ(submit.clear["account"]["password"], "s3cret");
    EXPECT_EQ(submit.clear["url"], "shop.example");
    EXPECT_EQ(submit.clear["href"], "https://shop.example/login");
    EXPECT_FALSE(submit.raw.dump().find("s3cret") != std::string::npos) << "the password never travels in clear";
}

TEST_F(ExtensionBlackBoxTest, TwoQuickSubmissionsAreBothHandled) {
    // Both frames arrive while the first one's client is built: neither is lost, nothing hangs.
    const auto submit = [&](const char *login) {
        return Json{{"type", "page_message"},
                    {"name", "form_submit"},
                    {"userInfo",
                     {{"account", {{"login", login}, {"password", "pw"}}},
                      {"url", "shop.example"},
                      {"href", "https://shop.example/login"}}},
                    {"page", m_page}};
    };
    // Both frames go out in a single write, so the second can already wait in the pipe while the
    // first is being handled.
    QByteArray both;
    for (const char *login : {"first", "second"}) {
        const QByteArray payload = QByteArray::fromStdString(submit(login).dump());
        const quint32 length = quint32(payload.size());
        both += QByteArray(reinterpret_cast<const char *>(&length), 4) + payload;
    }
    m_process.write(both);
    ASSERT_TRUE(waitUntil([&] { return m_server.receivedTypes().count(QStringLiteral("form_submit")) == 2; }));
    QStringList logins;
    for (const auto &request : m_server.received())
        if (request.type == QStringLiteral("form_submit"))
            logins.append(QString::fromStdString(request.clear["account"]["login"].get<std::string>()));
    EXPECT_EQ(logins, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
    send(submit("third"));
    EXPECT_TRUE(waitUntil([&] { return m_server.receivedTypes().count(QStringLiteral("form_submit")) == 3; }))
        << "the host still answers afterwards";
}

TEST_F(ExtensionBlackBoxTest, PastingWhileLockedShowsAMessageWithoutAnyRequest) {
    send({{"type", "context_menu"}, {"command", "paste_login"}, {"page", m_page}});
    ASSERT_TRUE(waitUntil([&] { return !dispatched("show_message").isEmpty(); }));
    const Json message = dispatched("show_message").first();
    EXPECT_EQ(message["page"]["documentId"], "doc-a");
    EXPECT_FALSE(message["userInfo"]["message"].get<std::string>().empty());
    // Nothing signals that a request was not made, so a stray one gets 100 ms to show up; even a
    // handshake would fail the check below.
    spinEventLoop(100);
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST_F(ExtensionBlackBoxTest, ThePopupUnlocksWithTheMasterPasswordAndFillsTheLoginForm) {
    // The account's address matches the host in m_page, so the unlocked popup has a login for this
    // page.
    m_server.m_accounts.append({QStringLiteral("shop.example"),
                                {QStringLiteral("ann"), QStringLiteral("pw-1"), QStringLiteral("Shop"), QString()}});
    send({{"type", "toolbar"}, {"window", {{"left", 0}, {"top", 0}, {"width", 1200}, {"height", 800}}}});
    ASSERT_TRUE(waitForScreen("PasswordLayout"));
    EXPECT_EQ(automation({{"cmd", "state"}})["visible"], true);
    EXPECT_EQ(
        automation(
            {{"cmd", "type"}, {"object", "secureField"}, {"text", m_server.m_masterPassword.toStdString()}})["ok"],
        true);
    // Nothing else is pressed from here on: the click unlocks, the page is read through answer(),
    // and the fill follows by itself.
    automation({{"cmd", "click"}, {"object", "okButton"}});
    ASSERT_TRUE(waitUntil([&] { return !dispatched("autofill").isEmpty(); }));
    const Json fill = dispatched("autofill").first();
    EXPECT_EQ(fill["userInfo"]["account"]["login"], "ann");
    EXPECT_EQ(fill["userInfo"]["account"]["password"], "pw-1");
    EXPECT_EQ(fill["userInfo"]["autofillIds"]["password"], "2");
    EXPECT_EQ(fill["page"]["documentId"], "doc-a");
    EXPECT_TRUE(waitUntil([&] { return automation({{"cmd", "state"}})["visible"] == false; }));
}

TEST_F(ExtensionBlackBoxTest, EndOfInputEndsTheProcessPromptly) {
    // The process is up and serving before the browser goes away.
    send({{"type", "context_menu"}, {"command", "paste_login"}, {"page", m_page}});
    // The message proves that the process reads its input; without this wait the test could
    // measure the start instead of the end.
    ASSERT_TRUE(waitUntil([&] { return !dispatched("show_message").isEmpty(); }));
    QElapsedTimer timer;
    timer.start();
    m_process.closeWriteChannel();
    ASSERT_TRUE(m_process.waitForFinished(2000));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(m_process.exitCode(), 0);
}
} // namespace
