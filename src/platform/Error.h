#pragma once

#include <QString>
#include <memory>

// A failure reported beside a result: a domain such as "database_error", a code within it, a
// localised description and, optionally, the error that caused it.
struct Error {
    QString domain;
    int code = 0;
    QString description;
    std::shared_ptr<const Error> underlying;

    Error() = default;
    Error(QString domain, int code, QString description, std::shared_ptr<const Error> underlying = {});

    bool isNull() const { return domain.isEmpty() && code == 0; }
    // "domain code: description", for diagnostics.
    QString toString() const;
};

// Stores the error in the out-parameter when the caller asked for one.
inline void setError(Error *out, Error error) {
    if (out)
        *out = std::move(error);
}
