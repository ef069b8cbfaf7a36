/*
 * Lets the user choose the lock screen's background and text colour, and shows the result in a
 * small preview. Each choice is written to SettingsModel at once, and the controls and preview are
 * then redrawn from the stored settings, so those settings are the shared state between the
 * methods. Texture and picture choices come back later, through callbacks from a sheet and a file
 * dialog. update() decides which controls are visible and updatePreview() what the preview holds;
 * a change of background needs both.
 */
#include "shell/ui/AppearanceViewController.h"

#include "foundation/MiscUtils.h"
#include "foundation/SettingsModel.h"
#include "platform/Strings.h"
#include "shell/AppearanceModel.h"
#include "shell/ShellNames.h"
#include "shell/ui/Outlet.h"
#include "shell/ui/PaneWidgets.h"
#include "shell/ui/SelectTextureSheetController.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by the preview label, the text laid over it and the cropping in updatePreview(), which
// must agree for the picture to fill the frame.
const QSize previewSize(240, 150);
} // namespace

AppearanceViewController::AppearanceViewController(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AppearanceViewController"));
    QGroupBox *box = PaneWidgets::box(QStringLiteral("lock_screen_title"), this);
    m_backgroundPopup = Outlet::named(new QComboBox(box), QStringLiteral("lock_screen_background_prompt"));
    m_selectTextureButton = Outlet::named(new QPushButton(localized("select_texture_button"), box),
                                          QStringLiteral("select_texture_button"));
    m_selectImageButton =
        Outlet::named(new QPushButton(localized("select_image_button"), box), QStringLiteral("select_image_button"));
    m_textField = new QLabel(localized("lock_screen_text_prompt"), box);
    m_textPopup = Outlet::named(new QComboBox(box), QStringLiteral("lock_screen_text_prompt"));
    m_textField->setBuddy(m_textPopup);
    m_previewField = new QLabel(localized("lock_screen_preview_prompt"), box);
    m_previewImage = Outlet::named(new QLabel(box), QStringLiteral("previewImage"));
    m_previewImage->setFixedSize(previewSize);
    m_previewImage->setAlignment(Qt::AlignCenter);
    m_previewImage->setFrameShape(QFrame::StyledPanel);
    // A child of the picture label and in no layout, so its geometry is set by hand. Being a
    // child, it also hides and shows with the picture.
    m_previewText = Outlet::named(new QLabel(MiscUtils::appName(), m_previewImage), QStringLiteral("previewText"));
    m_previewText->setAlignment(Qt::AlignCenter);
    m_previewText->setGeometry(QRect(QPoint(0, 0), previewSize));

    auto *backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(m_backgroundPopup, 1);
    backgroundRow->addWidget(m_selectTextureButton);
    backgroundRow->addWidget(m_selectImageButton);
    auto *form = new QFormLayout(box);
    form->addRow(localized("lock_screen_background_prompt"), backgroundRow);
    form->addRow(m_textField, m_textPopup);
    form->addRow(m_previewField, m_previewImage);

    // activated fires when the user picks a row, not when code changes the index, so filling the
    // popups does not write the settings back.
    connect(m_backgroundPopup, &QComboBox::activated, this, &AppearanceViewController::setBackgroundIndex);
    connect(m_textPopup, &QComboBox::activated, this, &AppearanceViewController::setTextIndex);
    connect(m_selectTextureButton, &QPushButton::clicked, this, &AppearanceViewController::selectTexture);
    connect(m_selectImageButton, &QPushButton::clicked, this, &AppearanceViewController::selectImage);

    auto *helpRow = new QHBoxLayout;
    helpRow->addStretch();
    helpRow->addWidget(PaneWidgets::helpButton(ShellNames::Help::appearance, this));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
    layout->addLayout(helpRow);

    const SettingsModel &settings = SettingsModel::instance();
    // The row number is what gets stored: row 0 is black and row 1 is white, as updatePreview()
    // reads it. Reordering the texts would change the meaning of saved settings.
    PaneWidgets::fill(m_textPopup, {localized("black_text_text"), localized("white_text_text")},
                      int(settings.lockScreenText()));
    // These rows are stored by number too, so their order has to match the AppearanceModel
    // background values that update() compares with.
    PaneWidgets::fill(m_backgroundPopup, {localized("none_text"), localized("texture_text"), localized("image_text")},
                      int(settings.lockScreenBackground()));
    update();
    updatePreview();
}

void AppearanceViewController::setBackgroundIndex(int index) {
    if (index < 0)
        return;
    SettingsModel::instance().setLockScreenBackground(index);
    update();
    updatePreview();
}

// Runs for a pick in the popup and also from textureDidSelect(). In the second case the popup may
// still show the old row: if it shows 0 and the texture suggests 1, the setting becomes 1 and the
// popup is refilled with row 1 selected.
void AppearanceViewController::setTextIndex(int index) {
    if (index < 0)
        return;
    SettingsModel::instance().setLockScreenText(index);
    if (m_textPopup->currentIndex() != index)
        PaneWidgets::fill(m_textPopup, {localized("black_text_text"), localized("white_text_text")}, index);
    updatePreview();
}

// Hides QWidget::update() within this class: a plain update() call here sets the visibility of
// controls and does not schedule a repaint.
void AppearanceViewController::update() {
    const qint64 background = SettingsModel::instance().lockScreenBackground();
    // A stored value outside the known range leaves the visibility as it was.
    if (background < AppearanceModel::NoBackground || background > AppearanceModel::PictureBackground)
        return;
    const bool shown = background != AppearanceModel::NoBackground;
    m_selectTextureButton->setVisible(background == AppearanceModel::TextureBackground);
    m_selectImageButton->setVisible(background == AppearanceModel::PictureBackground);
    for (QWidget *widget : {static_cast<QWidget *>(m_textField), static_cast<QWidget *>(m_textPopup),
                            static_cast<QWidget *>(m_previewField), static_cast<QWidget *>(m_previewImage)})
        widget->setVisible(shown);
}

void AppearanceViewController::updatePreview() {
    const SettingsModel &settings = SettingsModel::instance();
    m_previewText->setStyleSheet(settings.lockScreenText() != 0 ? QStringLiteral("color: white;")
                                                                : QStringLiteral("color: black;"));
    QImage image;
    switch (settings.lockScreenBackground()) {
    case AppearanceModel::PictureBackground:
        image = AppearanceModel::lockScreenImage();
        break;
    case AppearanceModel::TextureBackground:
        image = QImage(AppearanceModel::texturePath(AppearanceModel::lockScreenTexture(settings)));
        break;
    default:
        // No picture to draw. The old pixmap stays in the label, which update() hides when there
        // is no background.
        return;
    }
    // The image is scaled until it covers the whole frame, then cropped from the top left corner.
    // A 1000x500 picture becomes 300x150, and the right 60 columns are cut to give 240x150. An
    // image that could not be loaded clears the preview instead of leaving the previous one.
    m_previewImage->setPixmap(
        image.isNull()
            ? QPixmap()
            : QPixmap::fromImage(image.scaled(previewSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                     .copy(QRect(QPoint(0, 0), previewSize))));
}

void AppearanceViewController::selectTexture() {
    auto *sheet = new SelectTextureSheetController;
    // The sheet may finish after this pane is gone, so the callback tests a guarded pointer.
    QPointer<AppearanceViewController> self(this);
    sheet->beginSheet(window(), [self, sheet] {
        if (self)
            self->textureDidSelect(sheet->texture());
    });
}

void AppearanceViewController::textureDidSelect(int index) {
    // A negative index counts as no choice and changes nothing.
    if (index < 0)
        return;
    SettingsModel::instance().setLockScreenTexture(index);
    // A new texture overrides the user's text colour with the one suggested for it. The texture is
    // stored first because setTextIndex() already redraws the preview from the settings.
    setTextIndex(AppearanceModel::suggestedLockScreenTextForTexture(index));
    updatePreview();
}

void AppearanceViewController::selectImage() {
    QStringList patterns;
    // Builds the dialog's filter from the formats Qt can read here; png and bmp, for example,
    // would give "*.png *.bmp" between the brackets.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    auto *dialog =
        new QFileDialog(window(), localized("select_image_button"), QString(),
                        QStringLiteral("%1 (%2)").arg(localized("image_text"), patterns.join(QLatin1Char(' '))));
    dialog->setObjectName(QStringLiteral("selectImagePanel"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppearanceViewController> self(this);
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &path) {
        if (self)
            self->imageDidSelect(path);
    });
    // Returns at once. The dialog deletes itself on closing, and cancelling emits no fileSelected,
    // so the current picture stays.
    dialog->open();
}

void AppearanceViewController::imageDidSelect(const QString &path) {
    // The preview is redrawn only when the model accepted the file; otherwise it keeps showing the
    // earlier picture.
    if (AppearanceModel::setLockScreenImageFromFile(path))
        updatePreview();
}
