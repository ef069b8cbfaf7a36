/*
 * Drives WebDavClient against a FakeHttpServer that hands out scripted answers, and checks both
 * what the client reports and what went over the wire. A test scripts answers with enqueue or
 * setHandler before it sends anything, then calls a helper such as propfind or get, which waits
 * for the end and returns a shared WebDavOutcome with the callback count, error, data and
 * operation. The requests the server recorded then show method, target, headers and body. The
 * tests that depend on timing or lifetime call the client's own methods instead and run the event
 * loop themselves. The address tests send nothing and compare encoded URLs.
 */
#include "WebDavTestSupport.h"
#include "support/FakeHttpServer.h"
#include "support/TestEnvironment.h"
#include "sync/WebDavError.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A well-formed answer with one response element. The quotes belong to the ETag value, so the
// parsed record must still carry them. One test cuts this text in half to get broken XML.
const QByteArray OneFile = R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:"><D:response>)"
                           R"(<D:href>/Kestrova.db</D:href><D:propstat><D:prop><D:getetag>"7"</D:getetag>)"
                           R"(</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>)"
                           R"(</D:multistatus>)";

class WebDavClientTest : public testing::Test {
protected:
    // Must stay declared before m_client, whose initialiser asks it for its base URL. Members are
    // destroyed in reverse, so the client goes while its server still exists.
    FakeHttpServer m_server;
    WebDavClient m_client{m_server.baseUrl()};
};

} // namespace

TEST_F(WebDavClientTest, propfindSendsDepthContentTypeAndTheAllpropBody) {
    // WebDAV's Depth header knows only 0, 1 and infinity, so 2 and -1 must both be sent as
    // "infinity".
    const struct {
        int depth;
        QByteArray header;
    } cases[] = {{0, "0"}, {1, "1"}, {2, "infinity"}, {-1, "infinity"}};
    // One answer for each entry in cases. The 4 is repeated in the size check and the loop below,
    // so a new case means changing all three.
    for (int i = 0; i < 4; ++i)
        m_server.enqueue(FakeHttpServer::multiStatus(OneFile));
    // Each propfind finishes before the next starts, which is why requests[i] can be compared with
    // cases[i] below.
    for (const auto &c : cases)
        ASSERT_TRUE(propfind(m_client, QStringLiteral("/Kestrova.db"), c.depth)->succeeded);

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].method, "PROPFIND");
        EXPECT_EQ(requests[i].target, "/Kestrova.db");
        EXPECT_EQ(requests[i].header("Depth"), cases[i].header);
        EXPECT_EQ(requests[i].header("Content-Type"), "application/xml");
        EXPECT_EQ(requests[i].body, R"(<?xml version="1.0" encoding="utf-8"?>)"
                                    R"(<D:propfind xmlns:D="DAV:"><D:allprop/></D:propfind>)");
    }
}

TEST_F(WebDavClientTest, propfindYieldsTheRecordsAndTheOperationKeepsTheAnswer) {
    // The content type differs from a bare application/xml in both type and quoted charset
    // parameter, and must still count as XML.
    m_server.enqueue(FakeHttpServer::multiStatus(OneFile, "text/xml; charset=\"utf-8\""));
    const auto outcome = propfind(m_client, QStringLiteral("/Kestrova.db"));
    ASSERT_TRUE(outcome->succeeded) << outcome->error.toString().toStdString();
    ASSERT_EQ(outcome->records.size(), 1);
    EXPECT_EQ(outcome->records[0].eTag(), QStringLiteral("\"7\""));
    EXPECT_EQ(outcome->operation->statusCode(), 207);
    EXPECT_EQ(outcome->operation->responseData(), OneFile);
    EXPECT_TRUE(outcome->operation->isFinished());
}

TEST_F(WebDavClientTest, twoXxPropfindThatIsNoReadableMultiStatusFails) {
    // Each case spoils the answer in its own way. The first has the right status and body but the
    // wrong type, the third a readable body under status 200 instead of 207, and the last is
    // well-formed XML whose root is not a multistatus.
    const struct {
        const char *name;
        FakeHttpServer::Response response;
    } cases[] = {
        {"207 typed text/html", FakeHttpServer::multiStatus(OneFile, "text/html")},
        {"200 plain text", {200, {{"Content-Type", "text/plain"}}, "OK"}},
        {"200 with a multi-status body", {200, {{"Content-Type", "application/xml"}}, OneFile}},
        {"204 without body", {204, {}, ""}},
        {"207 broken XML", FakeHttpServer::multiStatus(OneFile.left(OneFile.size() / 2))},
        {"207 login page as XML", FakeHttpServer::multiStatus("<html><body>Sign in</body></html>")},
    };
    for (const auto &c : cases) {
        m_server.enqueue(c.response);
        const auto outcome = propfind(m_client, QStringLiteral("/Kestrova.db"));
        ASSERT_EQ(outcome->callbacks, 1) << c.name;
        EXPECT_FALSE(outcome->succeeded) << c.name;
        EXPECT_FALSE(outcome->error.isNull()) << c.name;
        // The operation keeps the server's own status even when the client turns a 2xx answer into
        // a failure.
        EXPECT_EQ(outcome->operation->statusCode(), c.response.status) << c.name;
    }
}

TEST_F(WebDavClientTest, emptyMultiStatusSucceedsWithNoRecords) {
    // A multistatus root without responses is a valid, empty answer, unlike the unreadable bodies
    // in the test above.
    m_server.enqueue(FakeHttpServer::multiStatus(R"(<D:multistatus xmlns:D="DAV:"></D:multistatus>)"));
    const auto outcome = propfind(m_client, QStringLiteral("/"));
    ASSERT_TRUE(outcome->succeeded);
    EXPECT_TRUE(outcome->records.isEmpty());
}

TEST_F(WebDavClientTest, statusOutside2xxFailsAndKeepsTheStatus) {
    for (int status : {404, 405, 500, 301}) {
        m_server.enqueue({status, {}, "nope"});
        const auto outcome = get(m_client, QStringLiteral("/Kestrova.db"));
        ASSERT_EQ(outcome->callbacks, 1) << status;
        EXPECT_FALSE(outcome->succeeded) << status;
        EXPECT_EQ(outcome->error.domain, WebDavError::NetworkDomain) << status;
        EXPECT_EQ(outcome->error.code, WebDavError::BadServerResponse) << status;
        EXPECT_EQ(outcome->operation->statusCode(), status);
        if (status != 301) { // a redirect's body is not kept
            EXPECT_EQ(outcome->operation->responseData(), "nope") << status;
        }
    }
}

TEST_F(WebDavClientTest, answersTheFirstChallengeWithTheCredentialAndLetsARepeated401Through) {
    const QByteArray expected = "Basic " + QByteArray("anna:pass word").toBase64();
    // A handler rather than a queue, because the answer depends on the request: without the
    // expected header it gets a 401 with a challenge, with it the payload. The lambda holds its
    // own copy of expected.
    m_server.setHandler([expected](const FakeHttpServer::Request &request) {
        if (request.header("Authorization") == expected)
            return FakeHttpServer::Response{200, {}, "payload"};
        return FakeHttpServer::Response{401, {{"WWW-Authenticate", R"(Basic realm="dav")"}}, "denied"};
    });
    m_client.setCredential(QStringLiteral("anna"), QStringLiteral("pass word"));
    const auto good = get(m_client, QStringLiteral("/Kestrova.db"));
    ASSERT_TRUE(good->succeeded) << good->error.toString().toStdString();
    EXPECT_EQ(good->data, "payload");

    WebDavClient wrong(m_server.baseUrl());
    wrong.setCredential(QStringLiteral("anna"), QStringLiteral("wrong"));
    // The server's list already holds the requests of m_client, so only the difference from this
    // count belongs to the wrong password.
    const int before = m_server.requests().size();
    const auto bad = get(wrong, QStringLiteral("/Kestrova.db"));
    ASSERT_EQ(bad->callbacks, 1);
    EXPECT_FALSE(bad->succeeded);
    EXPECT_EQ(bad->error.code, WebDavError::BadServerResponse);
    EXPECT_EQ(bad->operation->statusCode(), 401);
    // One try without and one with the credential, then the 401 stands.
    EXPECT_EQ(m_server.requests().size() - before, 2);
}

TEST_F(WebDavClientTest, plain401WithoutCredentialFails) {
    m_server.enqueue({401, {{"WWW-Authenticate", R"(Basic realm="dav")"}}, ""});
    const auto outcome = propfind(m_client, QStringLiteral("/Kestrova.db"));
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->operation->statusCode(), 401);
}

TEST_F(WebDavClientTest, requestThatNeverAnswersFailsAfterItsTimeout) {
    // Nothing but the timeout can end this request, so a short one keeps the test quick.
    m_client.setTimeout(300ms);
    FakeHttpServer::Response silent;
    silent.neverAnswer = true;
    m_server.enqueue(silent);
    const auto outcome = propfind(m_client, QStringLiteral("/Kestrova.db"));
    ASSERT_EQ(outcome->callbacks, 1);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->error.code, WebDavError::TimedOut);
    EXPECT_FALSE(outcome->operation->hasResponse());
    // Zero stands for no status at all, in line with hasResponse being false.
    EXPECT_EQ(outcome->operation->statusCode(), 0);
}

TEST_F(WebDavClientTest, bodyThatBreaksOffIsNotASuccess) {
    // The status line says 200, so a client that judged by status alone would pass a partial
    // database on as a complete one.
    FakeHttpServer::Response cut{200, {}, "partial database"};
    cut.truncate = true;
    m_server.enqueue(cut);
    const auto outcome = get(m_client, QStringLiteral("/Kestrova.db"));
    ASSERT_EQ(outcome->callbacks, 1);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->error.domain, WebDavError::NetworkDomain);
}

TEST_F(WebDavClientTest, refusedConnectionFailsWithoutAnswer) {
    // The URL outlives the server that supplied it. Once the inner block ends nothing listens on
    // that port, so the connection is refused.
    QUrl closed;
    {
        FakeHttpServer gone;
        closed = gone.baseUrl();
    }
    WebDavClient nowhere(closed);
    const auto outcome = get(nowhere, QStringLiteral("/Kestrova.db"));
    ASSERT_EQ(outcome->callbacks, 1);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->error.code, WebDavError::CannotConnect);
    EXPECT_FALSE(outcome->operation->hasResponse());
}

TEST_F(WebDavClientTest, requestsRunOneAtATimeInQueueOrder) {
    // The delay gives the PUT and DELETE time to overtake or overlap the GET if the client did not
    // hold them back.
    FakeHttpServer::Response slow{200, {}, "first"};
    slow.delayMs = 200;
    m_server.enqueue(slow);
    m_server.enqueue({201, {}, "second"});
    m_server.enqueue({204, {}, ""});
    QList<QByteArray> order;
    // Shared by the GET and the PUT for failures only, so its callback count must still be 0 at
    // the end.
    auto first = std::make_shared<WebDavOutcome>();
    m_client.GET(
        QStringLiteral("/a"), [&order](auto &, const QByteArray &data) { order << data; }, recordFailure(first));
    m_client.PUT(
        QStringLiteral("/b"), "bytes", [&order](auto &, const QByteArray &data) { order << data; },
        recordFailure(first));
    auto last = std::make_shared<WebDavOutcome>();
    m_client.DELETE(QStringLiteral("/c"), recordData(last), recordFailure(last));
    // Nothing is reported from inside the call that queued the request.
    EXPECT_EQ(last->callbacks, 0);
    // The DELETE was queued last, so its end implies that the other two are done. It also keeps
    // the local list alive until the callbacks that append to it have run.
    ASSERT_TRUE(waitFor(last));
    EXPECT_EQ(first->callbacks, 0);
    EXPECT_EQ(order, (QList<QByteArray>{"first", "second"}));
    EXPECT_EQ(m_server.maxConcurrentRequests(), 1);
    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].body, "bytes");
    EXPECT_EQ(requests[2].method, "DELETE");
}

TEST_F(WebDavClientTest, droppingTheClientFailsItsOutstandingRequestsOnce) {
    FakeHttpServer::Response silent;
    silent.neverAnswer = true;
    m_server.setHandler([silent](const FakeHttpServer::Request &) { return silent; });
    auto running = std::make_shared<WebDavOutcome>();
    auto queued = std::make_shared<WebDavOutcome>();
    {
        WebDavClient doomed(m_server.baseUrl());
        doomed.GET(QStringLiteral("/a"), recordData(running), recordFailure(running));
        doomed.MKCOL(QStringLiteral("/b"), recordData(queued), recordFailure(queued));
        // Waits until the GET has reached the server, so that the client is destroyed with one
        // request under way and the MKCOL still queued behind it.
        ASSERT_TRUE(waitUntil([&] { return !m_server.requests().isEmpty(); }));
    }
    // Runs the event loop after the client is gone, so a second, late callback would show up as a
    // count of 2.
    spinEventLoop(50);
    EXPECT_EQ(running->callbacks, 1);
    EXPECT_EQ(queued->callbacks, 1);
    EXPECT_EQ(running->error.code, WebDavError::Cancelled);
    EXPECT_EQ(queued->error.code, WebDavError::Cancelled);
}

TEST_F(WebDavClientTest, clientMadeOnAnotherThreadRunsOnTheMainThread) {
    std::unique_ptr<WebDavClient> made;
    // A Qt object belongs to the thread that creates it, and this worker runs no event loop and
    // soon ends. The later request can finish only if the client's network work is tied to the
    // main thread. The join also keeps the two threads from touching the client at once.
    std::thread worker([&] {
        made = std::make_unique<WebDavClient>(m_server.baseUrl());
        made->setCredential(QStringLiteral("u"), QStringLiteral("p"));
    });
    worker.join();
    m_server.enqueue({200, {}, "hello"});
    const auto outcome = get(*made, QStringLiteral("/x"));
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->data, "hello");
}

TEST(WebDavClientAddressTest, plainAndEncodedPathsFollowTheirRules) {
    WebDavClient bare(QUrl(QStringLiteral("https://dav.example.org:8443")));
    EXPECT_EQ(bare.urlForPlainPath(QStringLiteral("/A B/Kestrova.db")).toEncoded(),
              "https://dav.example.org:8443/A%20B/Kestrova.db");
    // An encoded path is taken as it is: %20 must not become %2520.
    EXPECT_EQ(bare.urlForEncodedPath(QStringLiteral("/A%20B/Kestrova.db")).toEncoded(),
              "https://dav.example.org:8443/A%20B/Kestrova.db");
    // In a plain path every character is literal, so the percent sign becomes %25, and # and ? are
    // encoded lest they start a fragment or query. The é becomes its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(bare.urlForPlainPath(QStringLiteral("/100% [x]#?é")).toEncoded(),
              "https://dav.example.org:8443/100%25%20%5Bx%5D%23%3F%C3%A9");
    // Of these punctuation marks only the semicolon is encoded.
    EXPECT_EQ(bare.urlForPlainPath(QStringLiteral("/a'b(c)+d,e;f=g@h~i")).toEncoded(),
              "https://dav.example.org:8443/a'b(c)+d,e%3Bf=g@h~i");

    // With a path in the base address the two methods part ways. A plain path is appended with or
    // without its leading slash, while an encoded path with a leading slash replaces the base
    // path, giving /Sync/x.db, and only one without it is appended.
    WebDavClient withPath(QUrl(QStringLiteral("http://127.0.0.1/remote.php/dav/")));
    EXPECT_EQ(withPath.urlForPlainPath(QStringLiteral("/Sync/x.db")).toEncoded(),
              "http://127.0.0.1/remote.php/dav/Sync/x.db");
    EXPECT_EQ(withPath.urlForPlainPath(QStringLiteral("Sync")).toEncoded(), "http://127.0.0.1/remote.php/dav/Sync");
    EXPECT_EQ(withPath.urlForEncodedPath(QStringLiteral("/Sync/x.db")).toEncoded(), "http://127.0.0.1/Sync/x.db");
    EXPECT_EQ(withPath.urlForEncodedPath(QStringLiteral("Sync/x.db")).toEncoded(),
              "http://127.0.0.1/remote.php/dav/Sync/x.db");

    // Ordinary relative URL resolution would drop the last segment, dav, when the base lacks a
    // trailing slash. Here it must be kept.
    WebDavClient noSlash(QUrl(QStringLiteral("http://127.0.0.1/dav")));
    EXPECT_EQ(noSlash.urlForPlainPath(QStringLiteral("x.db")).toEncoded(), "http://127.0.0.1/dav/x.db");
}

TEST_F(WebDavClientTest, spaceIsEncodedOnceOnTheWire) {
    m_server.enqueue(FakeHttpServer::multiStatus(OneFile));
    m_server.enqueue({201, {}, ""});
    m_server.enqueue({201, {}, ""});
    ASSERT_TRUE(propfind(m_client, QStringLiteral("/My Folder/Kestrova.db"))->succeeded);
    // PUT takes an already encoded path, whereas PROPFIND and MKCOL take plain ones. All three
    // must show a single %20 in the target.
    ASSERT_TRUE(put(m_client, QStringLiteral("/My%20Folder/Kestrova.db"), "x")->succeeded);
    ASSERT_TRUE(mkcol(m_client, QStringLiteral("/My Folder/Sub"))->succeeded);
    const auto requests = m_server.requests();
    EXPECT_EQ(requests[0].target, "/My%20Folder/Kestrova.db");
    EXPECT_EQ(requests[1].target, "/My%20Folder/Kestrova.db");
    EXPECT_EQ(requests[2].method, "MKCOL");
    EXPECT_EQ(requests[2].target, "/My%20Folder/Sub");
    EXPECT_TRUE(requests[2].body.isEmpty());
}

TEST(WebDavClientTlsTest, untrustedCertificateFailsAsAbandonedAuthentication) {
    FakeHttpServer tls(FakeHttpServer::Transport::UntrustedTls);
    // The server would answer 200 to anything, so a failure here can come only from the
    // certificate.
    tls.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Response{200, {}, "secret"}; });
    WebDavClient client(tls.baseUrl());
    client.setCredential(QStringLiteral("anna"), QStringLiteral("pass"));
    const auto outcome = get(client, QStringLiteral("/Kestrova.db"));
    ASSERT_EQ(outcome->callbacks, 1);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->error.code, WebDavError::ServerCertificateUntrusted);
    EXPECT_FALSE(outcome->operation->hasResponse());
    // The connection is given up before any HTTP request is sent, so neither the path nor the
    // credential reaches the server.
    EXPECT_TRUE(tls.requests().isEmpty());
}
