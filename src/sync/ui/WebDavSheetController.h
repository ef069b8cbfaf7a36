#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class WebDavSettingsModel;

// The WebDAV account sheet: the provider list, the address fields with the live preview of the
// database file's address, the credentials and OK, which runs the connection test. A window-modal
// dialog bound to the driver's WebDavSettingsModel; it closes when the model ends, and closing it
// any other way (Escape, the window's close button) cancels the model.
class WebDavSheetController : public QDialog {
    Q_OBJECT
public:
    WebDavSheetController(WebDavSettingsModel *model, QWidget *parent);

    // The driver's sheet presenter: opens the sheet on the controller's window.
    static void present(QObject *controller, WebDavSettingsModel *model);

protected:
    void done(int result) override;

private:
    void build();
    void update();
    void testDidFail(const QString &message);
    void testDidSucceed(const QString &host);

    QPointer<WebDavSettingsModel> m_model;
    bool m_updating = false;
    QLabel *m_titleField = nullptr;
    QGroupBox *m_cloudBox = nullptr;
    QComboBox *m_cloudPopup = nullptr;
    QGroupBox *m_addressBox = nullptr;
    QComboBox *m_protocol = nullptr;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_localPath = nullptr;
    QLabel *m_address = nullptr;
    QGroupBox *m_authenticationBox = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_showPasswordButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_progressField = nullptr;
};
