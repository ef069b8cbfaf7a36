#include "platform/Error.h"

Error::Error(QString domain, int code, QString description, std::shared_ptr<const Error> underlying)
    : domain(std::move(domain)), code(code), description(std::move(description)), underlying(std::move(underlying)) {}

QString Error::toString() const {
    return QStringLiteral("%1 %2: %3").arg(domain).arg(code).arg(description);
}
