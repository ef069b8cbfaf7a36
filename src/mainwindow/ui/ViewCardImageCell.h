#pragma once

#include <QByteArray>
#include <QWidget>

class QLabel;

// An attached image, scaled to the row; a click anywhere reports it.
class ViewCardImageCell : public QWidget {
    Q_OBJECT
public:
    explicit ViewCardImageCell(QWidget *parent = nullptr);

    void setData(const QByteArray &data, int width);
    const QByteArray &data() const { return m_data; }
    QLabel *imageView() const { return m_imageView; }

    // The row's height for the view's width; 10 for bytes that are no image.
    static int heightForWidth(int width, const QByteArray &data);

Q_SIGNALS:
    void cellDidClick(ViewCardImageCell *cell);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QByteArray m_data;
    QLabel *m_imageView;
};
