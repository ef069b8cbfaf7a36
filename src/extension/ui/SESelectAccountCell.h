#pragma once

#include "autofill/AFAccount.h"

#include <QStyledItemDelegate>
#include <QTextLayout>

// Draws one row of the account list: the title over the login ("-" when none), and at the right a
// star for a favourite and a clock for an account with a one-time password.
class SESelectAccountCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The images of the row, first to second: "star_on_icon" and "otp_icon" as the account has them.
    static QStringList images(bool hasStar, bool hasOneTimePassword);
    // The widest the two texts may be: room is kept for the images.
    static int labelsMaxWidth(bool hasStar, bool hasOneTimePassword);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // Character formats over the text (none by default); the search marks its matches here.
    virtual QList<QTextLayout::FormatRange> highlights(const QString &text) const;

private:
    void drawText(QPainter *painter, const QRect &rect, const QString &text, const QFont &font,
                  const QColor &color) const;
};
