// The driver against answers a real server rarely gives: listings it cannot read, empty listings,
// refused methods, untrusted certificates; and the exact requests of the connection test.
#include "platform/Strings.h"
#include "support/FakeHttpServer.h"
#include "support/TestEnvironment.h"
#include "sync/SyncError.h"
#include "sync/SyncNames.h"
#include "sync/WebDavDriver.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <future>
#include <gtest/gtest.h>

namespace {

// Builds a multi-status answer of one record with one 200 propstat. Both arguments are spliced in
// as they are, so href must already be percent-encoded and props must be well-formed XML using the
// D: prefix declared here.
QByteArray listing(const QString &href, const QByteArray &props) {
    return R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>)" +
           href.toUtf8() + "</D:href><D:propstat><D:prop>" + props +
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>";
}

// Well-formed XML with no response record at all, so a reader that only checks for parse errors
// would let it through.
const QByteArray emptyListing = R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:"/>)";

// An answer with nothing but its code; the other fields keep their defaults.
FakeHttpServer::Response status(int code) {
    FakeHttpServer::Response response;
    response.status = code;
    return response;
}

WebDavSettings settingsFor(const FakeHttpServer &server, const QString &localPath) {
    WebDavSettings settings;
    settings.protocol = server.baseUrl().scheme();
    settings.host = server.baseUrl().host();
    settings.port = QString::number(server.baseUrl().port());
    settings.localPath = localPath;
    settings.userName = QStringLiteral("user");
    settings.password = QStringLiteral("pass");
    return settings;
}

// The driver's operations run off the main thread, which turns meanwhile.
template <class F> auto offMain(F work) -> decltype(work()) {
    // The async policy is needed: under the default one the work might be deferred until get(),
    // and the poll below would never see it ready.
    auto future = std::async(std::launch::async, std::move(work));
    // A zero timeout only polls, so waitUntil keeps control of the main thread between looks.
    EXPECT_TRUE(waitUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    // Blocks until the work has ended even if the wait above gave up, so locals the work captured
    // by reference outlive its thread.
    return future.get();
}

} // namespace

// Four answers that arrive over HTTP but name no revision. Each must give an error, because no
// revision without an error means that the file does not exist, and a caller would act on that.
// The last row has a record with an empty entity tag and neither date nor length, which leaves
// nothing to build a revision from.
TEST(WebDavDriverAnswersTest, fileRevisionOfAnUnreadableOrEmptyListingIsCodeOneNeverNoFile) {
    const struct {
        const char *name;
        FakeHttpServer::Response response;
    } cases[] = {
        {"html page",
         [] {
             // Built in a lambda called on the spot, because the headers and body are assigned
             // after construction.
             FakeHttpServer::Response r;
             r.headers = {{"Content-Type", "text/html"}};
             r.body = "<html>hello</html>";
             return r;
         }()},
        {"broken xml", FakeHttpServer::multiStatus("<D:multistatus xmlns:D=\"DAV:\"><D:resp")},
        {"empty multi-status", FakeHttpServer::multiStatus(emptyListing)},
        {"no tag and no date", FakeHttpServer::multiStatus(listing(QStringLiteral("/Kestrova.db"), "<D:getetag/>"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        // One answer is queued for the one request that a single revision read makes.
        server.enqueue(c.response);
        WebDavDriver driver(settingsFor(server, QString()));
        Error error;
        const auto revision = offMain([&] { return driver.fileRevision(QStringLiteral("Kestrova.db"), &error); });
        EXPECT_FALSE(revision);
        EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Transient)) << error.toString().toStdString();
    }
}

// The date of a file's write, with a length, and the server's clock (its answer's Date) at reading.
FakeHttpServer::Response dated(const QString &href, const QByteArray &props, const QByteArray &serverDate) {
    // The listing carries the file's own date inside its XML, while the server's clock travels as
    // a header of the same answer; the driver has to compare the two.
    FakeHttpServer::Response response = FakeHttpServer::multiStatus(listing(href, props));
    // An empty date leaves the header out altogether, which is a different case from a header that
    // cannot be parsed.
    if (!serverDate.isEmpty())
        response.headers << qMakePair(QByteArray("Date"), serverDate);
    return response;
}

// An entity tag wins over everything, even when the write is fresh. Without one the revision is
// built from date and length, and counts as settled only when the server's clock is at least two
// seconds past the write: for a write at 10:00:00, a Date of 10:00:01 is still unconfirmed and
// 10:00:02 is settled. HTTP dates have whole seconds, so a later write in the same second could
// carry the same date.
TEST(WebDavDriverAnswersTest, revisionIsTheEntityTagElseTheDateAndLengthUnconfirmedWithinTheWritesSecond) {
    const QByteArray date = "Tue, 02 Jan 2024 10:00:00 GMT";
    const QByteArray props = "<D:getetag></D:getetag><D:getcontentlength>4096</D:getcontentlength>"
                             "<D:getlastmodified>" +
                             date + "</D:getlastmodified>";
    // The date is kept as the server wrote it, followed by the length: "Tue, 02 Jan 2024 10:00:00
    // GMT; length=4096".
    const QString settled = QString::fromLatin1(date) + QStringLiteral("; length=4096");
    const struct {
        const char *name;
        QByteArray props;
        QByteArray serverDate;
        QString revision; // the text, or its start when unconfirmed
        bool unconfirmed;
    } cases[] = {
        {"entity tag", "<D:getetag>\"abc\"</D:getetag><D:getlastmodified>" + date + "</D:getlastmodified>",
         "Tue, 02 Jan 2024 10:00:00 GMT", QStringLiteral("\"abc\""), false},
        {"date long past", props, "Tue, 02 Jan 2024 10:05:00 GMT", settled, false},
        {"date two seconds past", props, "Tue, 02 Jan 2024 10:00:02 GMT", settled, false},
        {"within the write's second", props, "Tue, 02 Jan 2024 10:00:00 GMT", settled, true},
        {"a second later", props, "Tue, 02 Jan 2024 10:00:01 GMT", settled, true},
        {"server clock behind", props, "Tue, 02 Jan 2024 09:59:00 GMT", settled, true},
        {"no server clock", props, "", settled, true},
        {"unreadable server clock", props, "yesterday", settled, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        // The same answer is queued twice, once for each read below, so a difference between the
        // two texts can come only from the driver.
        server.enqueue(dated(QStringLiteral("/Kestrova.db"), c.props, c.serverDate));
        server.enqueue(dated(QStringLiteral("/Kestrova.db"), c.props, c.serverDate));
        WebDavDriver driver(settingsFor(server, QString()));
        Error error;
        const auto first = offMain([&] { return driver.fileRevision(QStringLiteral("Kestrova.db"), &error); });
        const auto second = offMain([&] { return driver.fileRevision(QStringLiteral("Kestrova.db"), &error); });
        EXPECT_TRUE(error.isNull());
        // Must stop the case here, since both values are dereferenced below.
        ASSERT_TRUE(first && second);
        if (!c.unconfirmed) {
            // A settled revision is repeatable: both reads give exactly the expected text, with no
            // mark added.
            EXPECT_EQ(*first, c.revision);
            EXPECT_EQ(*second, c.revision);
            continue;
        }
        // Two unconfirmed reads never have equal texts, so a synchronisation never skips on one;
        // the check before an upload still takes them for the same file.
        EXPECT_TRUE(first->startsWith(c.revision + QStringLiteral("; unconfirmed="))) << first->toStdString();
        EXPECT_NE(*first, *second);
        EXPECT_TRUE(driver.isSameRevision(*first, *second));
        // The mark is left out of the comparison, so an unconfirmed revision also matches the
        // plain date and length.
        EXPECT_TRUE(driver.isSameRevision(*first, c.revision));
    }
}

// The counterpart of the test above: ignoring the unconfirmed mark must not make the comparison
// ignore the length or the date before it.
TEST(WebDavDriverAnswersTest, dateRevisionsOfOtherLengthsOrOfEarlierVersionsDiffer) {
    // Empty settings are enough, because comparing revisions works on their texts and needs no
    // server.
    WebDavDriver driver{WebDavSettings()};
    const QString date = QStringLiteral("Tue, 02 Jan 2024 10:00:00 GMT");
    // Against this text the loop tries a missing length, a length of 4112 with and without the
    // mark, and a date one second later. None may match.
    const QString revision = date + QStringLiteral("; length=4096");
    // A revision recorded by an earlier version is the date alone: it costs one download.
    for (const QString &other :
         {date, date + QStringLiteral("; length=4112"), date + QStringLiteral("; length=4112; unconfirmed=0badf00d"),
          QStringLiteral("Tue, 02 Jan 2024 10:00:01 GMT; length=4096")})
        EXPECT_FALSE(driver.isSameRevision(revision, other)) << other.toStdString();
}

// The revision an upload returns is marked even where a plain read of the same answer would be
// settled: the listing here is a whole day younger than the write.
TEST(WebDavDriverAnswersTest, revisionReadBackAfterAnUploadIsUnconfirmedWhateverTheClock) {
    FakeHttpServer server;
    server.setHandler([](const FakeHttpServer::Request &request) {
        // Every PROPFIND gets the same record, whether it asks for the temporary name, the file or
        // the folder. The length of 1 agrees with the one-byte body uploaded below.
        if (request.method != "PROPFIND")
            return status(request.method == "PUT" ? 201 : 204);
        // Written long before the server's answer: as settled as a date can be.
        return dated(QString::fromUtf8(request.target),
                     "<D:getcontentlength>1</D:getcontentlength>"
                     "<D:getlastmodified>Tue, 02 Jan 2024 10:00:00 GMT</D:getlastmodified>",
                     "Wed, 03 Jan 2024 10:00:00 GMT");
    });
    WebDavDriver driver(settingsFor(server, QString()));
    const auto uploaded = offMain([&] { return driver.overwriteFile(QStringLiteral("Kestrova.db"), "x", nullptr); });
    ASSERT_TRUE(uploaded);
    // Another device may write the same length within the same second, after this upload.
    EXPECT_TRUE(uploaded->startsWith(QStringLiteral("Tue, 02 Jan 2024 10:00:00 GMT; length=1; unconfirmed=")))
        << uploaded->toStdString();
}

// The setting holds a plain space and the server lists the encoded form. Encoding a second time
// would turn %20 into %2520 and miss the folder, so each request's target is checked.
TEST(WebDavDriverAnswersTest, aFolderWithASpaceIsEncodedOnceForEveryMethod) {
    FakeHttpServer server;
    server.setHandler([](const FakeHttpServer::Request &request) {
        if (request.method == "PROPFIND")
            return FakeHttpServer::multiStatus(
                listing(QStringLiteral("/My%20Dbs/Kestrova.db"), "<D:getetag>\"1\"</D:getetag>"));
        // 201 answers the PUT; 200 serves the MOVE, the GET and the DELETE alike.
        return status(request.method == "PUT" ? 201 : 200);
    });
    WebDavDriver driver(settingsFor(server, QStringLiteral("My Dbs")));
    // All three operations run in one piece of work, so their requests are recorded in a fixed
    // order. Only the targets matter here, so the results are not looked at.
    offMain([&] {
        driver.overwriteFile(QStringLiteral("Kestrova.db"), "x", nullptr);
        driver.downloadFile(QStringLiteral("Kestrova.db"), nullptr);
        return driver.deleteFile(QStringLiteral("Kestrova.db"), nullptr);
    });
    const auto requests = server.requests();
    // The upload is a PUT to a temporary name, its listing and a MOVE, then the revision and the
    // folder's listing (for leftovers of earlier uploads).
    ASSERT_EQ(requests.size(), 7);
    // Requests 0 to 4 belong to the upload, 5 is the download and 6 the deletion. Number 4 lists
    // the folder and so has no file name. The others are compared by prefix, because the temporary
    // name is the file's name with a suffix: /My%20Dbs/Kestrova.db.<16 digits>.upload.
    for (qsizetype i = 0; i < requests.size(); ++i)
        EXPECT_TRUE(requests[i].target.startsWith(i == 4 ? "/My%20Dbs" : "/My%20Dbs/Kestrova.db"))
            << requests[i].method.constData() << ' ' << requests[i].target.constData();
}

// A temporary upload name is the file's name, eight hex digits of the time in seconds, eight more
// digits and .upload. An upload may delete such a file only if it belongs to the same database and
// its time is long past.
TEST(WebDavDriverAnswersTest, uploadDeletesTheFilesLongAgoUploadsLeftBehindOnly) {
    // Eight digits padded with zeros, so the time always fills the first half of the sixteen: 255
    // gives 000000ff.
    const auto hex = [](qint64 seconds) { return QStringLiteral("%1").arg(quint32(seconds), 8, 16, QLatin1Char('0')); };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Twice the stale age, so the moments the test takes to run cannot change the outcome.
    const QString old = QStringLiteral("Kestrova.db.") + hex(now - 2 * SyncNames::WebDav::staleUploadSeconds) +
                        QStringLiteral("0badf00d.upload");
    // In order: an upload only a minute old, an old one of another database, a name whose middle
    // part is no time, and the database itself.
    const QStringList kept{
        QStringLiteral("Kestrova.db.") + hex(now - 60) + QStringLiteral("0badf00d.upload"), // another device's
        QStringLiteral("Other.db.") + hex(now - 2 * SyncNames::WebDav::staleUploadSeconds) +
            QStringLiteral("0badf00d.upload"),
        QStringLiteral("Kestrova.db.zz.upload"),
        QStringLiteral("Kestrova.db"),
    };
    FakeHttpServer server;
    server.setHandler([&](const FakeHttpServer::Request &request) {
        if (request.method != "PROPFIND")
            return status(request.method == "PUT" ? 201 : 204);
        // The temporary name contains the database's name too, so this answers both listings of a
        // single file; any other target is the folder.
        if (request.target.contains("Kestrova.db"))
            return FakeHttpServer::multiStatus(
                listing(QString::fromUtf8(request.target), "<D:getetag>\"1\"</D:getetag>"));
        QByteArray records;
        // The records carry no date, so the age can be read only from the name. The empty
        // resourcetype marks each as a file and not a folder.
        for (const QString &name : kept + QStringList{old})
            records += "<D:response><D:href>/" + name.toUtf8() +
                       "</D:href><D:propstat><D:prop><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
                       "</D:propstat></D:response>";
        return FakeHttpServer::multiStatus(R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">)" +
                                           records + "</D:multistatus>");
    });
    WebDavDriver driver(settingsFor(server, QString()));
    ASSERT_TRUE(offMain([&] { return driver.overwriteFile(QStringLiteral("Kestrova.db"), "x", nullptr); }));
    QList<QByteArray> deleted;
    for (const auto &request : server.requests())
        if (request.method == "DELETE")
            deleted << request.target;
    // Comparing the whole list also proves that nothing else was deleted and that the old file was
    // deleted once.
    EXPECT_EQ(deleted, QList<QByteArray>{"/" + old.toUtf8()});
}

// Two kinds of leftovers are aged in different ways. A connection test's file has random digits in
// its name, so its age is the server's Date less its modification date. An interrupted upload of
// such a file carries its time in the name, and that time decides whatever the server's dates say.
TEST(WebDavDriverAnswersTest, uploadDeletesConnectionTestFilesAnHourOldByTheServersClock) {
    const auto hex = [](qint64 seconds) { return QStringLiteral("%1").arg(quint32(seconds), 8, 16, QLatin1Char('0')); };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The server runs a day ahead. Measured by the local clock, a file three hours old would seem
    // to be written 21 hours from now and would stay, so a mix-up of the clocks fails the test.
    const QDateTime serverNow = QDateTime::fromSecsSinceEpoch(now + 86400, QTimeZone::utc());
    // GMT is literal text in the format, so the time passed in must already be UTC. The C locale
    // gives English day and month names on any machine.
    const auto httpDate = [](const QDateTime &time) {
        return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
    };
    // The limit is inclusive: a file of exactly this age goes, one a minute younger stays.
    const qint64 hour = SyncNames::WebDav::staleUploadSeconds;
    // Name, age by the server's clock, and whether it goes.
    const struct {
        QString name;
        qint64 age;
        bool deleted;
    } files[] = {
        {QStringLiteral("Kestrova.0123456789abcdef.tmp"), hour, true},
        {QStringLiteral("Kestrova.0123456789abcdef.tmp"), 3 * hour, true},
        {QStringLiteral("Kestrova.fedcba9876543210.tmp"), hour - 60, false}, // a sign-in under way
        {QStringLiteral("Kestrova.") + hex(now - 2 * hour) + QStringLiteral("0badf00d.tmp.") + hex(now - 2 * hour) +
             QStringLiteral("0badf00d.upload"),
         0, true},
        {QStringLiteral("Kestrova.") + hex(now) + QStringLiteral("0badf00d.tmp.") + hex(now - 60) +
             QStringLiteral("0badf00d.upload"),
         2 * hour, false},
        {QStringLiteral("Kestrova.tmp"), 2 * hour, false},
        {QStringLiteral("Kestrova.0123456789abcdeg.tmp"), 2 * hour, false},
        {QStringLiteral("notes.0123456789abcdef.tmp"), 2 * hour, false},
    };
    // Each row gets a server whose folder holds that one file. The last three rows are old enough
    // to go but have the wrong name: no digits at all, a g among the hex digits, or another
    // prefix.
    for (const auto &file : files) {
        SCOPED_TRACE(file.name.toStdString() + " " + std::to_string(file.age));
        FakeHttpServer server;
        server.setHandler([&](const FakeHttpServer::Request &request) {
            if (request.method != "PROPFIND")
                return status(request.method == "PUT" ? 201 : 204);
            // None of the names in the table contains Kestrova.db, so the folder's listing below
            // is reached only for the folder.
            if (request.target.contains("Kestrova.db"))
                return FakeHttpServer::multiStatus(
                    listing(QString::fromUtf8(request.target), "<D:getetag>\"1\"</D:getetag>"));
            return dated(QStringLiteral("/") + file.name,
                         "<D:resourcetype/><D:getlastmodified>" + httpDate(serverNow.addSecs(-file.age)) +
                             "</D:getlastmodified>",
                         httpDate(serverNow));
        });
        WebDavDriver driver(settingsFor(server, QString()));
        ASSERT_TRUE(offMain([&] { return driver.overwriteFile(QStringLiteral("Kestrova.db"), "x", nullptr); }));
        QList<QByteArray> deleted;
        for (const auto &request : server.requests())
            if (request.method == "DELETE")
                deleted << request.target;
        // For a file that stays the list must be empty: the upload itself sends no DELETE when it
        // succeeds.
        EXPECT_EQ(deleted, file.deleted ? QList<QByteArray>{"/" + file.name.toUtf8()} : QList<QByteArray>());
    }
}

// The handler keeps just enough state to act as a server: folders created by MKCOL and files
// created by PUT or MOVE can be listed afterwards, everything else is 404. Only /A exists at
// first, so A/B C has one folder missing.
TEST(WebDavDriverAnswersTest, connectionTestMakesTheMissingFoldersUploadsAndDeletesItsFile) {
    FakeHttpServer server;
    QSet<QByteArray> folders{"/A"};
    QMutex mutex;
    QSet<QByteArray> files;
    server.setHandler([&](const FakeHttpServer::Request &request) {
        // Both sets are shared by all requests, so each answer is worked out under the lock.
        QMutexLocker lock(&mutex);
        const QByteArray target = request.target;
        if (request.method == "PROPFIND") {
            if (folders.contains(target))
                return FakeHttpServer::multiStatus(
                    listing(QString::fromUtf8(target), "<D:resourcetype><D:collection/></D:resourcetype>"));
            if (files.contains(target))
                return FakeHttpServer::multiStatus(listing(QString::fromUtf8(target), "<D:getetag>\"t\"</D:getetag>"));
            return status(404);
        }
        if (request.method == "MKCOL") {
            // MKCOL names the folder with a trailing slash and PROPFIND without one. The slash is
            // dropped so that the next listing finds the new folder.
            folders.insert(target.endsWith('/') ? target.chopped(1) : target);
            return status(201);
        }
        if (request.method == "PUT")
            files.insert(target);
        // remove() is true only if the source was there, so moving an unknown file creates
        // nothing. Destination holds a full URL; its path is kept encoded, because later targets
        // are compared in that form.
        if (request.method == "MOVE" && files.remove(target))
            files.insert(
                QUrl(QString::fromUtf8(request.headers.value("destination"))).path(QUrl::FullyEncoded).toUtf8());
        return status(request.method == "PUT" ? 201 : 204);
    });
    WebDavDriver driver(settingsFor(server, QStringLiteral("A/B C")));
    QString message;
    ASSERT_TRUE(offMain([&] { return driver.test(&message); })) << message.toStdString();
    // The second run finds the folder made by the first, so it needs no walk up the path and no
    // MKCOL.
    ASSERT_TRUE(offMain([&] { return driver.test(&message); })) << message.toStdString();

    QList<QByteArray> seen;
    // Each upload goes to a temporary name of random digits and is moved over the file.
    const QRegularExpression temporary(QStringLiteral("\\.tmp\\.[0-9a-f]{16}\\.upload"));
    // The random part is replaced by a star so that whole requests can be compared. The test
    // file's name already ends in .tmp, which is why the expected lists append only .*.upload to
    // it.
    for (const auto &request : server.requests())
        seen << QString::fromUtf8(request.method + ' ' + request.target)
                    .replace(temporary, QStringLiteral(".tmp.*.upload"))
                    .toUtf8();
    // Ten requests for the first run and seven for the second. The fixed indexes below depend on
    // this count, so a mismatch must stop the test.
    ASSERT_EQ(seen.size(), 17);
    // Index 7 is the listing after the MOVE, the first request that names the file without its
    // temporary suffix.
    const QByteArray testFile = server.requests()[7].target;
    EXPECT_EQ(seen.mid(0, 9),
              QList<QByteArray>({"PROPFIND /A/B%20C", "PROPFIND /A", "PROPFIND /A/B%20C", "MKCOL /A/B%20C/",
                                 "PUT " + testFile + ".*.upload", "PROPFIND " + testFile + ".*.upload",
                                 "MOVE " + testFile + ".*.upload", "PROPFIND " + testFile, "DELETE " + testFile}));
    // Then the folder's listing, for what earlier sign-ins left.
    EXPECT_EQ(seen[9], "PROPFIND /A/B%20C");
    // Index 4 is the PUT, whose body is 1024 bytes.
    EXPECT_EQ(server.requests()[4].body.size(), 1024);
    // Each test has a file name of its own, which no database listing takes for a database.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/A/B%20C/Kestrova\\.[0-9a-f]{16}\\.tmp$"))
                    .match(QString::fromUtf8(testFile))
                    .hasMatch())
        << testFile.constData();
    // The second run starts at index 10, and its listing after the MOVE is four requests later.
    const QByteArray secondFile = server.requests()[14].target;
    EXPECT_EQ(seen.mid(11),
              QList<QByteArray>({"PUT " + secondFile + ".*.upload", "PROPFIND " + secondFile + ".*.upload",
                                 "MOVE " + secondFile + ".*.upload", "PROPFIND " + secondFile, "DELETE " + secondFile,
                                 "PROPFIND /A/B%20C"}));
    EXPECT_NE(secondFile, testFile);
}

// The check before an upload compares the listed tag with the caller's revision and drops a
// leading W/ from either side. The mark is case-sensitive, so w/"abc" is another text and is
// refused.
TEST(WebDavDriverAnswersTest, uploadTakesEntityTagsDifferingOnlyInTheWeakMarkAsTheSameRevision) {
    const struct {
        const char *stored;
        QString expected;
        bool accepted;
    } cases[] = {
        {"\"abc\"", QStringLiteral("W/\"abc\""), true},    {"W/\"abc\"", QStringLiteral("\"abc\""), true},
        {"W/\"abc\"", QStringLiteral("W/\"abc\""), true},  {"\"abc\"", QStringLiteral("W/\"abd\""), false},
        {"W/\"abc\"", QStringLiteral("w/\"abc\""), false},
    };
    for (const auto &c : cases) {
        // The brackets make the right-hand side a std::string first; without them two character
        // pointers would be added, which does not compile.
        SCOPED_TRACE(c.stored + (" / " + c.expected.toStdString()));
        FakeHttpServer server;
        server.setHandler([&](const FakeHttpServer::Request &request) {
            // Every listing gives the stored tag, both the one checked before the upload and the
            // one read after it.
            if (request.method == "PROPFIND")
                return FakeHttpServer::multiStatus(
                    listing(QStringLiteral("/Kestrova.db"), "<D:getetag>" + QByteArray(c.stored) + "</D:getetag>"));
            return status(201);
        });
        WebDavDriver driver(settingsFor(server, QString()));
        Error error;
        const auto uploaded =
            offMain([&] { return driver.uploadFile(QStringLiteral("Kestrova.db"), "data", c.expected, &error); });
        EXPECT_EQ(uploaded.has_value(), c.accepted);
        QList<QByteArray> methods;
        for (const auto &request : server.requests())
            methods << request.method;
        if (c.accepted) {
            EXPECT_TRUE(methods.contains("PUT"));
            // Saved without the weak mark, it equals what the server lists a second later.
            EXPECT_EQ(uploaded, QStringLiteral("\"abc\""));
        } else {
            // A refusal has to come before any data is sent, so the absence of a PUT matters as
            // much as the error.
            EXPECT_FALSE(methods.contains("PUT"));
            EXPECT_EQ(error.description, SyncNames::revisionsDoNotMatch);
        }
    }
}

// The connection test gives its caller only a message, so the message must tell what the failed
// request met and not merely that the test failed.
TEST(WebDavDriverAnswersTest, connectionTestMessagesLookThroughToTheRequestError) {
    struct Case {
        const char *name;
        FakeHttpServer::Transport transport;
        // Used only if the connection gets as far as the PUT. The untrusted row has 201 here, so
        // its failure can come only from the certificate.
        int putStatus;
        QString message;
    };
    const Case cases[] = {
        {"405", FakeHttpServer::Transport::Plain, 405, Strings::localized(QStringLiteral("webdav_405_error"))},
        {"401", FakeHttpServer::Transport::Plain, 401, Strings::localized(QStringLiteral("webdav_401_error"))},
        {"untrusted", FakeHttpServer::Transport::UntrustedTls, 201,
         Strings::localized(QStringLiteral("webdav_1012_error"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server(c.transport);
        server.setHandler([&](const FakeHttpServer::Request &request) {
            // Every listing succeeds, so on a plain connection the folder check passes and the PUT
            // is the first request to be refused.
            if (request.method == "PROPFIND")
                return FakeHttpServer::multiStatus(listing(QString::fromUtf8(request.target), ""));
            FakeHttpServer::Response response = status(request.method == "PUT" ? c.putStatus : 204);
            // HTTP requires a challenge with a 401, and the client's network layer reads it to
            // handle the refusal as one of authentication.
            if (response.status == 401)
                response.headers = {{"WWW-Authenticate", "Basic realm=\"dav\""}};
            return response;
        });
        WebDavDriver driver(settingsFor(server, QString()));
        QString message;
        EXPECT_FALSE(offMain([&] { return driver.test(&message); }));
        EXPECT_EQ(message, c.message);
    }
}

// Only the password is left out, which is enough to make the settings invalid. The same
// description must come back both as prepare's error and as the connection test's message.
TEST(WebDavDriverAnswersTest, invalidSettingsFailPrepareWithCodeTwo) {
    WebDavSettings settings;
    settings.protocol = QStringLiteral("https");
    settings.host = QStringLiteral("dav.example.com");
    settings.userName = QStringLiteral("user");
    WebDavDriver driver(settings);
    Error error;
    EXPECT_FALSE(driver.prepare(&error));
    EXPECT_TRUE(SyncError::isSyncError(error, SyncNames::ErrorCode::Authentication));
    EXPECT_EQ(error.description, SyncNames::invalidSettings);
    QString message;
    EXPECT_FALSE(offMain([&] { return driver.test(&message); }));
    EXPECT_EQ(message, SyncNames::invalidSettings);
}

// The input is taken as unencoded text, so a percent sign itself becomes %25, and encoding a path
// twice would change it. The slash stays as the separator, and a character beyond ASCII is encoded
// byte by byte from UTF-8: ä is C3 A4 and becomes %C3%A4.
TEST(WebDavDriverAnswersTest, encodedPathKeepsTheUrlPathCharactersOnly) {
    EXPECT_EQ(WebDavDriver::encodedPath(QStringLiteral("/a b/%/ä?#[]!$&'()*+,-.:=@_~")),
              QStringLiteral("/a%20b/%25/%C3%A4%3F%23%5B%5D!$&'()*+,-.:=@_~"));
}
