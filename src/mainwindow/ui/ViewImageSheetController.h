#pragma once

#include "widgets/SheetController.h"

#include <QByteArray>

class QLabel;
class QPushButton;

// One attached image at full size, with Save (the stored bytes, unchanged) and Close.
class ViewImageSheetController : public SheetController {
    Q_OBJECT
public:
    explicit ViewImageSheetController(const QByteArray &data, QObject *parent = nullptr);

    const QByteArray &data() const { return m_data; }
    QLabel *imageView() const { return m_imageView; }

    void saveButtonDidClick();
    void closeButtonDidClick();

protected:
    void buildSheet(QDialog *dialog) override;

private:
    QByteArray m_data;
    QLabel *m_imageView = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
