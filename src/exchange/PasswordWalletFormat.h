#pragma once

#include "exchange/CsvFormat.h"

// PasswordWallet's tab-separated text export: title, url, login, password, notes, category;
// line breaks in the notes are written as "¬".
class PasswordWalletFormat : public CsvFormat {
public:
    PasswordWalletFormat();

    QString sanitizeCardNotes(const QString &notes) override { return QString(notes).replace(QChar(0x00AC), u'\n'); }
};
