#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// The appearance pane of the preferences: the lock screen's background (none, a texture or the
// user's picture) and its text colour, with a preview.
class AppearanceViewController : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceViewController(QWidget *parent = nullptr);

    void setBackgroundIndex(int index);
    void setTextIndex(int index);
    // What the texture sheet and the file dialog lead to.
    void textureDidSelect(int index);
    void imageDidSelect(const QString &path);

private:
    void update();
    void updatePreview();
    void selectTexture();
    void selectImage();

    QComboBox *m_backgroundPopup;
    QComboBox *m_textPopup;
    QLabel *m_textField;
    QPushButton *m_selectTextureButton;
    QPushButton *m_selectImageButton;
    QLabel *m_previewField;
    QLabel *m_previewImage;
    QLabel *m_previewText;
};
