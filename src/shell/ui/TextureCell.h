#pragma once

#include <QWidget>

class BackgroundView;
class QLabel;

// One texture of the texture sheet. A press shows the selection; a release inside the cell picks
// its texture, a press dragged out and released picks nothing.
class TextureCell : public QWidget {
    Q_OBJECT
public:
    TextureCell(const QString &textureName, QWidget *parent = nullptr);

    const QString &representedObject() const { return m_textureName; }

Q_SIGNALS:
    void textureItemDidSelect(const QString &textureName);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_textureName;
    BackgroundView *m_selectionView;
    QLabel *m_imageView;
};
