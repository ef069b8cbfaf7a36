#pragma once

#include <QDialog>
#include <QPointer>

class GDriveDriverSheetModel;
class QPushButton;
class QRadioButton;

// The Google Drive location sheet shown before the browser sign-in: the application folder or the
// root folder, then Next. A window-modal dialog bound to the driver's GDriveDriverSheetModel;
// closing it any other way than through the model cancels the sign-in.
class GDriveSheetController : public QDialog {
    Q_OBJECT
public:
    GDriveSheetController(GDriveDriverSheetModel *model, QWidget *parent);

    // The driver's sheet presenter: opens the sheet on the controller's window.
    static void present(QObject *controller, GDriveDriverSheetModel *model);

protected:
    void done(int result) override;

private:
    void update();
    void showWarning();

    QPointer<GDriveDriverSheetModel> m_model;
    QRadioButton *m_rootFolderButton = nullptr;
    QRadioButton *m_appFolderButton = nullptr;
    QPushButton *m_nextButton = nullptr;
};
