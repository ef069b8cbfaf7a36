/*
 * Opens a window-modal file dialog and passes the chosen path to handleChosenFile(), which has
 * CustomIconImage judge the file and then either hands over the PNG bytes or alerts on the window.
 * The dialog runs asynchronously: selectCustomIconForWindow() returns at once, and cancelling
 * calls nothing.
 */
#include "tools/ui/CustomIconUtils.h"

#include "platform/Strings.h"
#include "platform/ui/CustomAlert.h"
#include "tools/CustomIconImage.h"

#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

QString CustomIconUtils::imageFileFilter() {
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // With the formats png and jpg this gives "(*.png *.jpg)".
    return QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
}

void CustomIconUtils::selectCustomIconForWindow(QWidget *window, Completion completion) {
    auto *panel = new QFileDialog(window);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilter(imageFileFilter());
    panel->setWindowModality(Qt::WindowModal);
    // Nothing keeps the panel's pointer, so it deletes itself after either outcome.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Becomes null if the window is destroyed first; the handler checks it before going on.
    QPointer<QWidget> guard(window);
    QObject::connect(panel, &QFileDialog::accepted, panel, [panel, guard, completion]() {
        const QStringList files = panel->selectedFiles();
        if (!files.isEmpty() && guard)
            handleChosenFile(guard, files.last(), completion);
    });
    panel->open();
}

void CustomIconUtils::handleChosenFile(QWidget *window, const QString &path, const Completion &completion) {
    const CustomIconImage::Result result = CustomIconImage::fromFile(path);
    switch (result.status) {
    case CustomIconImage::Status::Accepted:
        // Calling an empty std::function would throw.
        if (completion)
            completion(result.png);
        break;
    case CustomIconImage::Status::TooLarge:
        CustomAlert::beginSheetModal(
            CustomAlert::alertWithMessage(
                Strings::localized(QStringLiteral("error_title")), {Strings::localized(QStringLiteral("ok_button"))},
                Strings::localized(QStringLiteral("custom_icon_format_error")), CustomAlert::WarningStyle),
            window, {});
        break;
    case CustomIconImage::Status::NotAnImage:
        break;
    }
}
