#include "extension/ui/SELayoutViewController.h"

#include "extension/ExtensionConstants.h"
#include "extension/SEClipboard.h"
#include "extension/SEHandler.h"
#include "extension/SEPopupModel.h"
#include "extension/SESettingsModel.h"
#include "extension/ui/SEPopupViewController.h"
#include "platform/Strings.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>

SELayoutViewController::SELayoutViewController(QWidget *parent) : QWidget(parent) {
    m_toast = new QLabel(this);
    m_toast->setObjectName(QStringLiteral("toast"));
    m_toast->setAlignment(Qt::AlignCenter);
    m_toast->setAutoFillBackground(true);
    m_toast->setGraphicsEffect(new QGraphicsOpacityEffect(m_toast));
    setToast();
}

SEPopupViewController &SELayoutViewController::popup() const {
    return SEPopupViewController::instance();
}

QPushButton *SELayoutViewController::makeHelpButton() {
    auto *button = named(new QPushButton(QStringLiteral("?"), this), "helpButton");
    button->setToolTip(Strings::localized(QStringLiteral("help_button")));
    // A round-ish square like the usual help button, not a full-width push button.
    button->setMaximumWidth(button->sizeHint().height() * 3 / 2);
    connect(button, &QPushButton::clicked, this, &SELayoutViewController::showHelp);
    return button;
}

QPushButton *SELayoutViewController::makeOptionsButton() {
    auto *button = named(new QPushButton(Strings::localized(QStringLiteral("options_button")), this), "optionsButton");
    button->setVisible(SEPopupViewController::canCreateLayout(LayoutName::options));
    connect(button, &QPushButton::clicked, this, [this] { popup().pushLayout(LayoutName::options, {}); });
    return button;
}

void SELayoutViewController::layoutDidPush(const QVariantMap &) {}

void SELayoutViewController::layoutDidPop(const QString &, const QVariantMap &) {}

void SELayoutViewController::showHelp() {
    if (SEHost *host = SEHandler::instance().host()) {
        QUrl url(SESettingsModel::instance().helpUrl());
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("id"), ExtensionConstants::helpId);
        url.setQuery(query);
        host->openUrl(url);
    }
    popup().close();
}

QUrl SELayoutViewController::problemReportUrl(const QString &form, const QString &href, const QString &version) {
    QUrl url(form);
    QUrlQuery query(url);
    // The page address is one query value: its own "&", "=", "#" and "+" must not split it.
    auto component = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    query.addQueryItem(QStringLiteral("url"), component(href));
    query.addQueryItem(QStringLiteral("version"), component(version));
    query.addQueryItem(QStringLiteral("browser"), component(ExtensionConstants::browserName));
    url.setQuery(query);
    return url;
}

void SELayoutViewController::reportProblem() {
    const QString href = SEPopupModel::instance().href();
    const QString version = QStringLiteral(KESTROVA_VERSION);
    if (href.isEmpty() || version.isEmpty())
        return;
    if (SEHost *host = SEHandler::instance().host())
        host->openUrl(problemReportUrl(SESettingsModel::instance().reportProblemUrl(), href, version));
    popup().close();
}

void SELayoutViewController::copyTextToClipboard(const std::optional<QString> &text) {
    if (!text)
        return;
    SEClipboard::setText(*text);
    showToast(palette().color(QPalette::Highlight), Strings::localized(QStringLiteral("text_copied_message")), 1);
}

void SELayoutViewController::setToast() {
    static_cast<QGraphicsOpacityEffect *>(m_toast->graphicsEffect())->setOpacity(0);
}

void SELayoutViewController::showToast(const QColor &color, const QString &text, int seconds) {
    QPalette palette = m_toast->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::white);
    m_toast->setPalette(palette);
    m_toast->setText(text);
    m_toast->raise();
    static_cast<QGraphicsOpacityEffect *>(m_toast->graphicsEffect())->setOpacity(1);
    const quint64 serial = ++m_toastSerial;
    QTimer::singleShot(seconds * 1000, this, [this, serial] { hideToast(serial); });
}

void SELayoutViewController::hideToast(quint64 serial) {
    // A newer toast keeps showing: only the fading of the newest one counts.
    if (serial != m_toastSerial)
        return;
    auto *animation = new QPropertyAnimation(m_toast->graphicsEffect(), "opacity", this);
    animation->setDuration(500);
    animation->setEndValue(0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SELayoutViewController::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int height = m_toast->sizeHint().height() + 12;
    m_toast->setGeometry(0, this->height() - height, width(), height);
}
