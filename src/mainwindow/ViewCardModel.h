#pragma once

#include "foundation/XCard.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What the card view shows of a card, without widgets: its rows in the fixed order (header, fields,
// notes, images, files, footer) with their heights, the enabling of its buttons and icon menu, and
// the texts of its warnings and time stamps.
class ViewCardModel {
public:
    enum class RowKind { Header, Field, PasswordField, OneTimePasswordField, NotesPrompt, Notes, Image, File, Footer };

    struct Row {
        RowKind kind;
        // The field's place in the card's whole field list, the image's or the file's position;
        // -1 for the other rows.
        int index = -1;
        // Fixed heights; notes and images are measured by the view (0 here).
        int height = 0;
    };

    // A template shows every field, another card only the fields with a value. No card, no rows.
    static QList<Row> rowsForCard(const XCardPtr &card);

    struct Buttons {
        bool edit = false;
        bool setLabels = false;
        bool share = false;
        bool autofill = false;
        bool autofillOn = false;
    };
    static Buttons buttonsForCard(const XCardPtr &card);

    // The card icon menu: colour, symbol and custom icon unless deleted; the website icon only
    // with a website.
    static bool canStyleCard(const XCardPtr &card);
    static bool canUseWebsiteIcon(const XCardPtr &card);

    // The same-password warning: its text, an empty line, then the other domains sorted ignoring
    // case; empty when there is no other domain (then no warning shows at all).
    static QString samePasswordMessage(const QStringList &domains);
    static QString expiringMessage(qint64 days);
    // "<prompt> <date, time>" for a stamp in milliseconds; empty for 0.
    static QString stampText(const QString &promptKey, qint64 stampMs);

    // An image row: its height for the view's width (min((width - 40) * h / w, h, 200) + 10), or 10
    // for bytes that are no image.
    static int imageRowHeight(int width, const QSize &imageSize);
};
