/*
 * Checks a PROPFIND answer and parses its body with libxml2 into response records. The status and
 * media type are tested first, then the body must be well-formed, free of a document type
 * declaration and rooted in a multistatus element. Each failed step sets the error and returns no
 * list, which keeps a bad answer distinct from an empty one.
 */
#include "sync/WebDavMultiStatusResponseSerializer.h"

#include "sync/WebDavError.h"
#include "sync/WebDavXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <mutex>

namespace {

// Lets unique_ptr release libxml2's objects with their own free functions on every return path.
struct ParserContextDeleter {
    void operator()(xmlParserCtxt *context) const { xmlFreeParserCtxt(context); }
};
struct DocumentDeleter {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

// No recovery: a truncated or broken body must fail rather than yield a partial list in which the
// file being asked for looks missing. No network access, no DTD loading, no entity substitution.
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Drops parameters and case: "Text/XML; charset=utf-8" becomes "text/xml".
QByteArray mediaType(const QByteArray &contentType) {
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

} // namespace

bool WebDavMultiStatusResponseSerializer::isAcceptable(int statusCode, const QByteArray &contentType) {
    const QByteArray type = mediaType(contentType);
    return statusCode == 207 && (type == "application/xml" || type == "text/xml");
}

std::optional<QList<WebDavMultiStatusResponse>>
WebDavMultiStatusResponseSerializer::responseObjectForResponse(int statusCode, const QByteArray &contentType,
                                                               const QByteArray &data, Error *error) {
    // Stops other answers before the parser, such as an HTML page sent with status 200; the
    // message names the status and media type.
    if (!isAcceptable(statusCode, contentType)) {
        setError(error, WebDavError::notMultiStatus(QStringLiteral("unacceptable answer %1 (%2) to PROPFIND")
                                                        .arg(statusCode)
                                                        .arg(contentType.isEmpty()
                                                                 ? QStringLiteral("no content type")
                                                                 : QString::fromLatin1(mediaType(contentType)))));
        return std::nullopt;
    }
    return parse(data, error);
}

std::optional<QList<WebDavMultiStatusResponse>> WebDavMultiStatusResponseSerializer::parse(const QByteArray &data,
                                                                                           Error *error) {
    // Sets up libxml2's global state once, even when several threads parse their first answer
    // together.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(xmlNewParserCtxt());
    if (!context) {
        setError(error, Error(WebDavError::XmlDomain, XML_ERR_NO_MEMORY, QStringLiteral("Out of memory")));
        return std::nullopt;
    }
    // libxml2 takes the length as an int, so the size is capped at INT_MAX instead of overflowing
    // in the conversion.
    std::unique_ptr<xmlDoc, DocumentDeleter> document(xmlCtxtReadMemory(
        context.get(), data.constData(), int(qMin<qsizetype>(data.size(), INT_MAX)), nullptr, nullptr, ParseOptions));
    if (!document || !context->wellFormed) {
        // The error record belongs to the context, so its code and text are copied while the
        // context is alive. The fallbacks serve a failure for which libxml2 recorded nothing.
        const xmlError *last = xmlCtxtGetLastError(context.get());
        const int code = last && last->code ? last->code : XML_ERR_DOCUMENT_EMPTY;
        const QString message =
            last && last->message ? QString::fromUtf8(last->message).trimmed() : QStringLiteral("Document is empty");
        setError(error, Error(WebDavError::XmlDomain, code, message));
        return std::nullopt;
    }
    // Such a body can be well-formed and pass the check above, so it is refused separately;
    // entities could be declared there.
    if (document->intSubset || document->extSubset) {
        setError(error, WebDavError::notMultiStatus(QStringLiteral("multi-status with a document type declaration")));
        return std::nullopt;
    }
    const xmlNode *root = xmlDocGetRootElement(document.get());
    if (!WebDavXml::matches(root, "multistatus")) {
        setError(error, WebDavError::notMultiStatus(QStringLiteral("the answer is not a multi-status document")));
        return std::nullopt;
    }

    QList<WebDavMultiStatusResponse> records;
    // Records keep the document's order; with no response elements the list is empty and the call
    // still succeeds.
    for (const xmlNode *response : WebDavXml::children(root, "response"))
        records.append(WebDavMultiStatusResponse::fromResponseElement(response));
    return records;
}
