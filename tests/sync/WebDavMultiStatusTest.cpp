/*
 * Feeds literal XML bodies to the multi-status parser and checks the records or the error that
 * come back. Tests that expect success mostly go through parsed(), which records a failure when
 * the parser refuses a body, while tests about refusals call the serializer directly to look at
 * the Error it fills. Where just the properties matter, fileAnswer() supplies the envelope around
 * them. No client or server takes part, so an expectation depends on nothing but the bytes written
 * in its test.
 */
#include "sync/WebDavError.h"
#include "sync/WebDavMultiStatusResponseSerializer.h"

#include <gtest/gtest.h>

namespace {

// A refused body is recorded as a failure but does not stop the calling test, because fatal
// assertions cannot be used in a function that returns a value. The caller then gets an empty
// list, so it has to assert the size before it indexes into the result.
QList<WebDavMultiStatusResponse> parsed(const QByteArray &xml) {
    Error error;
    const auto records = WebDavMultiStatusResponseSerializer::parse(xml, &error);
    EXPECT_TRUE(records.has_value()) << error.toString().toStdString();
    return records.value_or(QList<WebDavMultiStatusResponse>());
}

// One file record wrapped in a multi-status; `props` go inside its prop element.
QByteArray fileAnswer(const QByteArray &props, const QByteArray &rootAttributes = R"( xmlns:D="DAV:")") {
    // The attributes are spliced in straight after the root's tag name, so they must start with a
    // space. A caller that passes its own must declare the D prefix again, since the envelope uses
    // it throughout.
    return R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus)" + rootAttributes +
           R"(><D:response><D:href>/Kestrova.db</D:href><D:propstat><D:prop>)" + props +
           R"(</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";
}

} // namespace

TEST(WebDavMultiStatusTest, readsAnApacheAnswerKeepingTextsAsSent) {
    // Both responses bind lp1 to the same namespace as D, and the first one even mixes them: an
    // lp1:resourcetype holds a D:collection. The reader has to accept either prefix within one
    // record. The lp2 property belongs to another namespace and must not disturb the rest.
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<D:multistatus xmlns:D="DAV:">
<D:response xmlns:lp1="DAV:" xmlns:lp2="http://apache.org/dav/props/">
<D:href>/dav/</D:href>
<D:propstat><D:prop><lp1:resourcetype><D:collection/></lp1:resourcetype>
<lp1:getlastmodified>Thu, 17 Dec 2026 00:20:00 GMT</lp1:getlastmodified>
<lp1:getetag>"1000-662c9659f0b80"</lp1:getetag></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat>
</D:response>
<D:response xmlns:lp1="DAV:" xmlns:lp2="http://apache.org/dav/props/">
<D:href>/dav/Kestrova.db</D:href>
<D:propstat><D:prop><lp1:resourcetype/>
<lp1:creationdate>2026-12-17T00:23:13Z</lp1:creationdate>
<lp1:getcontentlength>3</lp1:getcontentlength>
<lp1:getlastmodified>Thu, 17 Dec 2026 00:23:13 GMT</lp1:getlastmodified>
<lp1:getetag>W/"3-662c9659f0b80"</lp1:getetag>
<lp2:executable>F</lp2:executable></D:prop>
<D:status>HTTP/1.1 200 OK</D:status></D:propstat>
</D:response>
</D:multistatus>)";
    const auto records = parsed(xml);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].isCollection());
    // The quotes are part of an entity tag and stay in the text, as a tag is compared in the form
    // in which it was sent.
    EXPECT_EQ(records[0].eTag(), QStringLiteral("\"1000-662c9659f0b80\""));

    // The second record has an empty resourcetype, which marks a plain file, whereas the folder
    // above has a collection element inside it.
    const WebDavMultiStatusResponse &file = records[1];
    EXPECT_EQ(file.url().path(), QStringLiteral("/dav/Kestrova.db"));
    EXPECT_FALSE(file.isCollection());
    EXPECT_EQ(file.contentLength(), 3u);
    EXPECT_EQ(file.creationDate(), QStringLiteral("2026-12-17T00:23:13Z"));
    EXPECT_EQ(file.lastModifiedDate(), QStringLiteral("Thu, 17 Dec 2026 00:23:13 GMT"));
    // The W/ mark of a weak tag is kept as well, so a weak and a strong tag with the same quoted
    // part remain different texts.
    EXPECT_EQ(file.eTag(), QStringLiteral("W/\"3-662c9659f0b80\""));
    EXPECT_EQ(file.statusCode(), 0); // a status line is not a number
    // The protocol is expected by itself, without the "200 OK" that follows it in the status
    // element.
    EXPECT_EQ(file.httpVersion(), QStringLiteral("HTTP/1.1"));
}

TEST(WebDavMultiStatusTest, lowerCasePrefixReadsTheSame) {
    // This body also lacks an XML declaration and a status element; neither is needed for the
    // properties to be read.
    const QByteArray xml = R"(<d:multistatus xmlns:d="DAV:"><d:response><d:href>/a.db</d:href><d:propstat><d:prop>)"
                           R"(<d:getetag>"abc"</d:getetag><d:getcontentlength>12</d:getcontentlength>)"
                           R"(<d:resourcetype/></d:prop></d:propstat></d:response></d:multistatus>)";
    const auto records = parsed(xml);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].url().path(), QStringLiteral("/a.db"));
    EXPECT_EQ(records[0].eTag(), QStringLiteral("\"abc\""));
    EXPECT_EQ(records[0].contentLength(), 12u);
}

TEST(WebDavMultiStatusTest, liveTagsAreFoundOnlyWithPrefixDOrLp1) {
    struct Case {
        const char *name;
        QByteArray props;
        QByteArray rootAttributes;
        // nullopt means that no tag was found, which is a different result from a tag with empty
        // text.
        std::optional<QString> eTag;
    };
    const QByteArray dav = R"( xmlns:D="DAV:")";
    // Elements are looked up by their written prefix and not by namespace. In the "other prefix"
    // row x is bound to "DAV:" just like D, yet x:getetag gives nullopt, and so does an unprefixed
    // getetag with a default namespace. The text itself is not checked for form: 5 without quotes
    // comes back as 5.
    const Case cases[] = {
        {"D", R"(<D:getetag>"1"</D:getetag>)", dav, QStringLiteral("\"1\"")},
        {"lp1", R"(<lp1:getetag>"2"</lp1:getetag>)", R"( xmlns:D="DAV:" xmlns:lp1="DAV:")", QStringLiteral("\"2\"")},
        {"other prefix", R"(<x:getetag>"3"</x:getetag>)", R"( xmlns:D="DAV:" xmlns:x="DAV:")", std::nullopt},
        {"default namespace", R"(<getetag xmlns="DAV:">"4"</getetag>)", dav, std::nullopt},
        {"no quotes", R"(<D:getetag>5</D:getetag>)", dav, QStringLiteral("5")},
        {"weak", R"(<D:getetag>W/"6"</D:getetag>)", dav, QStringLiteral("W/\"6\"")},
        {"empty", R"(<D:getetag/>)", dav, QStringLiteral("")},
        {"absent", R"(<D:displayname>x</D:displayname>)", dav, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto records = parsed(fileAnswer(c.props, c.rootAttributes));
        ASSERT_EQ(records.size(), 1) << c.name;
        // Comparing the optionals themselves separates "empty" from "absent". Comparing plain
        // strings would not, because Qt treats a null and an empty QString as equal.
        EXPECT_EQ(records[0].eTag(), c.eTag) << c.name;
    }
}

TEST(WebDavMultiStatusTest, emptyAndAbsentTextsDiffer) {
    // The tag is present with no text, the creation date is missing altogether, and the length is
    // a word instead of a number.
    const auto records = parsed(fileAnswer("<D:getetag></D:getetag><D:getlastmodified>Mon, 01 Jan 2024 10:00:00 GMT"
                                           "</D:getlastmodified><D:getcontentlength>many</D:getcontentlength>"));
    ASSERT_EQ(records.size(), 1);
    ASSERT_TRUE(records[0].eTag().has_value());
    EXPECT_TRUE(records[0].eTag()->isEmpty());
    EXPECT_EQ(records[0].lastModifiedDate(), QStringLiteral("Mon, 01 Jan 2024 10:00:00 GMT"));
    EXPECT_FALSE(records[0].creationDate().has_value());
    // "many" cannot be read as a number and gives 0 without failing the whole answer, so 0 can
    // mean an empty file, a missing length or an unreadable one.
    EXPECT_EQ(records[0].contentLength(), 0u);
}

TEST(WebDavMultiStatusTest, relativeAndAbsoluteHrefs) {
    // The four responses carry a path from the server root, a full address with a port, a bare
    // name relative to the requested folder, and no address at all.
    const QByteArray xml = R"(<D:multistatus xmlns:D="DAV:">)"
                           R"(<D:response><D:href>/remote.php/dav/My%20Folder/a%20b.db</D:href></D:response>)"
                           R"(<D:response><D:href>https://example.org:8443/dav/My%20Folder/c.db</D:href></D:response>)"
                           R"(<D:response><D:href>c%C3%A9.db</D:href></D:response>)"
                           R"(<D:response><D:propstat><D:prop><D:getetag>"x"</D:getetag></D:prop></D:propstat>)"
                           R"(</D:response></D:multistatus>)";
    const auto records = parsed(xml);
    ASSERT_EQ(records.size(), 4);
    EXPECT_TRUE(records[0].url().isRelative());
    // QUrl decodes the last path segment here, so a%20b.db reads as "a b.db". Below, the bytes C3
    // A9 are the UTF-8 form of é.
    EXPECT_EQ(records[0].url().fileName(), QStringLiteral("a b.db"));
    EXPECT_EQ(records[1].url().host(), QStringLiteral("example.org"));
    EXPECT_EQ(records[1].url().fileName(), QStringLiteral("c.db"));
    EXPECT_EQ(records[2].url().fileName(), QStringLiteral("cé.db"));
    // A response without href still counts: its tags must not vanish behind a missing address.
    EXPECT_TRUE(records[3].url().isEmpty());
    EXPECT_EQ(records[3].eTag(), QStringLiteral("\"x\""));
}

TEST(WebDavMultiStatusTest, responseWithoutPropstatHasDefaultsAndOnlyFirstPropstatCounts) {
    // The first response has no propstat. The second has two, with the tag in the first and the
    // collection mark in the second.
    const QByteArray xml =
        R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href></D:response>)"
        R"(<D:response><D:href>/b</D:href><D:propstat><D:prop><D:getetag>"first"</D:getetag></D:prop></D:propstat>)"
        R"(<D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop></D:propstat>)"
        R"(</D:response></D:multistatus>)";
    const auto records = parsed(xml);
    ASSERT_EQ(records.size(), 2);
    EXPECT_FALSE(records[0].isCollection());
    EXPECT_EQ(records[0].contentLength(), 0u);
    EXPECT_FALSE(records[0].eTag().has_value());
    EXPECT_FALSE(records[0].lastModifiedDate().has_value());
    EXPECT_EQ(records[1].eTag(), QStringLiteral("\"first\""));
    // The collection mark sits in the second propstat, so a true value here would mean that
    // properties of both blocks had been merged.
    EXPECT_FALSE(records[1].isCollection());
}

TEST(WebDavMultiStatusTest, multiStatusWithoutResponsesIsAnEmptyList) {
    Error error;
    const auto records = WebDavMultiStatusResponseSerializer::parse(R"(<D:multistatus xmlns:D="DAV:"/>)", &error);
    // Must be fatal, since the next line dereferences the optional. A value holding no records is
    // a valid answer and differs from nullopt, which stands for a failure.
    ASSERT_TRUE(records.has_value());
    EXPECT_TRUE(records->isEmpty());
    EXPECT_TRUE(error.isNull());
}

TEST(WebDavMultiStatusTest, unreadableBodiesFailInsteadOfLookingEmpty) {
    // Cutting this body just before its first property leaves four elements open: multistatus,
    // response, propstat and prop.
    const QByteArray complete = fileAnswer(R"(<D:getetag>"1"</D:getetag>)");
    const struct {
        const char *name;
        QByteArray body;
        // The domain tells two kinds of refusal apart. Bodies that break the rules of XML give
        // XmlDomain, including an entity used without a declaration. Bodies that are well-formed
        // but not acceptable give NetworkDomain: the login page has the wrong root, and the last
        // two bring a document type, which is refused whether its entities are internal or
        // external.
        QString domain;
    } cases[] = {
        {"empty body", "", WebDavError::XmlDomain},
        {"not XML", "Service temporarily unavailable", WebDavError::XmlDomain},
        {"truncated", complete.left(complete.indexOf("<D:getetag>")), WebDavError::XmlDomain},
        {"unclosed root", R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a</D:href></D:response>)",
         WebDavError::XmlDomain},
        {"login page", "<html><body><form>Sign in</form></body></html>", WebDavError::NetworkDomain},
        {"undeclared entity",
         R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>&x;</D:href></D:response>)"
         R"(</D:multistatus>)",
         WebDavError::XmlDomain},
        {"document type",
         R"(<!DOCTYPE m [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
         R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>&b;</D:href></D:response>)"
         R"(</D:multistatus>)",
         WebDavError::NetworkDomain},
        {"external entity",
         R"(<!DOCTYPE m [<!ENTITY e SYSTEM "file:///etc/passwd">]>)"
         R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>&e;</D:href></D:response>)"
         R"(</D:multistatus>)",
         WebDavError::NetworkDomain},
    };
    for (const auto &c : cases) {
        // A fresh Error for each body keeps the result of one row from satisfying the checks of
        // the next.
        Error error;
        const auto records = WebDavMultiStatusResponseSerializer::parse(c.body, &error);
        EXPECT_FALSE(records.has_value()) << c.name;
        EXPECT_EQ(error.domain, c.domain) << c.name;
        EXPECT_FALSE(error.description.isEmpty()) << c.name;
        // The message must carry no leading or trailing white space, such as a line break left
        // over from a parser's text.
        EXPECT_EQ(error.description, error.description.trimmed()) << c.name;
    }
}

TEST(WebDavMultiStatusTest, onlyA207XmlAnswerIsAccepted) {
    // The same readable body goes into each row, so acceptance depends on the status and the
    // content type alone.
    const QByteArray body = fileAnswer(R"(<D:getetag>"1"</D:getetag>)");
    // The type is matched without regard to case or parameters: "Application/XML;charset=utf-8"
    // passes. A missing type is refused like a wrong one, and a 200 is refused even with an XML
    // type.
    const struct {
        int status;
        QByteArray contentType;
        bool accepted;
    } cases[] = {
        {207, "application/xml", true},
        {207, "text/xml; charset=\"utf-8\"", true},
        {207, "Application/XML;charset=utf-8", true},
        {207, "text/html", false},
        {207, "", false},
        {200, "application/xml", false},
    };
    for (const auto &c : cases) {
        Error error;
        const auto records =
            WebDavMultiStatusResponseSerializer::responseObjectForResponse(c.status, c.contentType, body, &error);
        EXPECT_EQ(records.has_value(), c.accepted) << c.status << " " << c.contentType.constData();
        if (!c.accepted) {
            EXPECT_EQ(error.code, WebDavError::BadServerResponse);
        }
    }
}
