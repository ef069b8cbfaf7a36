#pragma once

#include <iosfwd>

class QByteArray;
class QString;
class QUrl;

// How GoogleTest shows Qt values in a failure: as text, not as the bytes of the object. Every test
// source sees these (the test build includes this header first), so that each type prints the same
// way throughout a test program; containers and optionals of them print through these too.
void PrintTo(const QString &value, std::ostream *os);
void PrintTo(const QByteArray &value, std::ostream *os);
void PrintTo(const QUrl &value, std::ostream *os);
