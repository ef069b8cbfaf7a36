/*
 * Runs the WebDAV client against live servers, repeating each test for every kind that
 * WebDavServer::kinds() lists. The fixture starts a server and prepares a client with its
 * credentials before the test body. Requests go through helpers that return an outcome, whose
 * callback count, error, records and operation are then examined. Several tests also look below
 * the server's root folder, so that a reported success is matched by a real change on disk.
 */
#include "support/WebDavServer.h"
#include "WebDavTestSupport.h"
#include "sync/WebDavError.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// What a revision is made of: the entity tag, else the last-modified text and the length.
QString revisionOf(const WebDavMultiStatusResponse &record) {
    // An empty tag counts as none; otherwise two different contents could share the same empty
    // revision.
    if (record.eTag() && !record.eTag()->isEmpty())
        return *record.eTag();
    // Last-modified texts have a resolution of one second, so two quick uploads may share one. The
    // length is added to tell such copies apart as long as their sizes differ.
    return record.lastModifiedDate().value_or(QString()) + u' ' + QString::number(record.contentLength());
}

class WebDavServerTest : public testing::TestWithParam<WebDavServer::Kind> {
protected:
    void SetUp() override {
        QString failure;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference m_client without checking it.
        ASSERT_TRUE(m_server.start(&failure)) << failure.toStdString();
        m_client = std::make_unique<WebDavClient>(m_server.baseUrl());
        m_client->setCredential(m_server.user(), m_server.password());
    }

    WebDavServer m_server{GetParam()};
    // Declared after the server and therefore destroyed before it, so the client is gone by the
    // time the server object is torn down.
    std::unique_ptr<WebDavClient> m_client;
};

} // namespace

TEST_P(WebDavServerTest, putPropfindGetAndASecondPutChangesTheRevision) {
    WebDavClient &dav = *m_client;
    // The explicit size of 14 is needed because the text contains a zero byte, at which a plain C
    // string would end. Repeated 100 times it gives 1400 bytes, including bytes that are not valid
    // UTF-8.
    const QByteArray first = QByteArray("first copy \x00\x01\xff", 14).repeated(100);
    ASSERT_TRUE(put(dav, QStringLiteral("/Kestrova.db"), first)->succeeded);

    const auto listed = propfind(dav, QStringLiteral("/Kestrova.db"));
    ASSERT_TRUE(listed->succeeded) << listed->error.toString().toStdString();
    ASSERT_EQ(listed->records.size(), 1);
    const WebDavMultiStatusResponse &file = listed->records[0];
    EXPECT_EQ(file.url().fileName(), QStringLiteral("Kestrova.db"));
    EXPECT_FALSE(file.isCollection());
    EXPECT_EQ(file.contentLength(), quint64(first.size()));
    EXPECT_TRUE(file.lastModifiedDate().has_value());
    // Copied out before the second upload, as the file's state at this point is what the later
    // revision is compared with.
    const QString firstRevision = revisionOf(file);
    EXPECT_FALSE(firstRevision.isEmpty());

    const auto fetched = get(dav, QStringLiteral("/Kestrova.db"));
    ASSERT_TRUE(fetched->succeeded);
    EXPECT_EQ(fetched->data, first);
    // The body must be the same whether it is taken from the outcome or from the operation itself.
    EXPECT_EQ(fetched->operation->responseData(), first);

    ASSERT_TRUE(put(dav, QStringLiteral("/Kestrova.db"), "second, shorter copy")->succeeded);
    const auto relisted = propfind(dav, QStringLiteral("/Kestrova.db"));
    ASSERT_TRUE(relisted->succeeded);
    ASSERT_EQ(relisted->records.size(), 1);
    // The new copy has 20 bytes instead of 1400, so even a server without entity tags, writing
    // both within one second, yields a different revision.
    EXPECT_NE(revisionOf(relisted->records[0]), firstRevision);
    EXPECT_EQ(get(dav, QStringLiteral("/Kestrova.db"))->data, "second, shorter copy");
}

TEST_P(WebDavServerTest, mkcolCreatesAFolderAndDeleteRemovesAFile) {
    WebDavClient &dav = *m_client;
    // A collection's address ends in a slash (nginx insists).
    ASSERT_TRUE(mkcol(dav, QStringLiteral("/Sync Folder/"))->succeeded);
    EXPECT_TRUE(QDir(m_server.rootPath() + QStringLiteral("/Sync Folder")).exists());
    // Here the space is sent as %20, while the folder was created with a plain space. Both
    // spellings must lead to the same folder on disk.
    ASSERT_TRUE(put(dav, QStringLiteral("/Sync%20Folder/Work%20Vault.db"), "data")->succeeded);
    EXPECT_TRUE(QFile::exists(m_server.rootPath() + QStringLiteral("/Sync Folder/Work Vault.db")));

    const auto listing = propfind(dav, QStringLiteral("/Sync Folder/"));
    ASSERT_TRUE(listing->succeeded) << listing->error.toString().toStdString();
    // Listing a folder gives the folder itself first and then its content, so one file makes two
    // records.
    ASSERT_EQ(listing->records.size(), 2);
    EXPECT_TRUE(listing->records[0].isCollection());
    EXPECT_FALSE(listing->records[1].isCollection());
    EXPECT_EQ(listing->records[1].url().fileName(), QStringLiteral("Work Vault.db"));

    ASSERT_TRUE(remove(dav, QStringLiteral("/Sync%20Folder/Work%20Vault.db"))->succeeded);
    EXPECT_FALSE(QFile::exists(m_server.rootPath() + QStringLiteral("/Sync Folder/Work Vault.db")));
    const auto gone = propfind(dav, QStringLiteral("/Sync Folder/Work Vault.db"));
    EXPECT_FALSE(gone->succeeded);
    EXPECT_EQ(gone->operation->statusCode(), 404);
}

TEST_P(WebDavServerTest, missingFileAnswers404) {
    WebDavClient &dav = *m_client;
    // All three requests have finished before the first outcome is checked, since the list is
    // built before the loop starts.
    for (const auto &outcome : {propfind(dav, QStringLiteral("/missing.db")), get(dav, QStringLiteral("/missing.db")),
                                remove(dav, QStringLiteral("/missing.db"))}) {
        // A failed request must report back exactly once, neither silently ending nor calling
        // twice.
        ASSERT_EQ(outcome->callbacks, 1);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->error.code, WebDavError::BadServerResponse);
        EXPECT_EQ(outcome->operation->statusCode(), 404);
    }
}

TEST_P(WebDavServerTest, wrongCredentialsFailWith401) {
    // A separate client keeps the wrong password away from the fixture's own.
    WebDavClient intruder(m_server.baseUrl());
    intruder.setCredential(m_server.user(), QStringLiteral("not the password"));
    for (const auto &outcome : {propfind(intruder, QStringLiteral("/")), put(intruder, QStringLiteral("/x.db"), "x"),
                                get(intruder, QStringLiteral("/x.db"))}) {
        ASSERT_EQ(outcome->callbacks, 1);
        EXPECT_FALSE(outcome->succeeded);
        EXPECT_EQ(outcome->operation->statusCode(), 401);
    }
    // A refused upload must leave nothing behind, not even an empty file.
    EXPECT_FALSE(QFile::exists(m_server.rootPath() + QStringLiteral("/x.db")));
}

INSTANTIATE_TEST_SUITE_P(Servers, WebDavServerTest, testing::ValuesIn(WebDavServer::kinds()),
                         [](const testing::TestParamInfo<WebDavServer::Kind> &suite) {
                             // Shows the server's name in the test's name instead of an index.
                             // GoogleTest requires such names to be unique and free of spaces.
                             return WebDavServer::name(suite.param).toStdString();
                         });
