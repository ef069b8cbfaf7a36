/*
 * Joins an error's parts and formats them as text; the underlying error is left out of it.
 */
#include "platform/Error.h"

Error::Error(QString errorDomain, int errorCode, QString text, std::shared_ptr<const Error> cause)
    : domain(std::move(errorDomain)), code(errorCode), description(std::move(text)), underlying(std::move(cause)) {}

QString Error::toString() const {
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(description);
}
