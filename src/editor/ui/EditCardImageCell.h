#pragma once

#include "editor/ui/EditCardAttachmentCell.h"

#include <QByteArray>
#include <QPixmap>

// A row of the images table: the picture, scaled to the row.
class EditCardImageCell : public EditCardAttachmentCell {
    Q_OBJECT
public:
    using EditCardAttachmentCell::EditCardAttachmentCell;

    const QByteArray &data() const { return m_data; }
    void setData(const QByteArray &data);
    // Shrinks the picture to the row's height, less its border.
    void fitToHeight(int height);
    static double heightForWidth(double width, const QByteArray &data);

private:
    QByteArray m_data;
    QPixmap m_pixmap;
};
