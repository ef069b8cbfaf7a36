#pragma once

#include "widgets/SheetController.h"

class QCheckBox;
class QLabel;
class QPushButton;

// The two switches of crash reporting and usage statistics, stored at once; both take effect at the
// next start. Nothing is ever sent: no reporter or analytics client is linked.
class PrivacySheetController : public SheetController {
    Q_OBJECT
public:
    explicit PrivacySheetController(QObject *parent = nullptr);

    bool isCrashReporting() const;
    void setIsCrashReporting(bool on);
    bool isUsageStatistics() const;
    void setIsUsageStatistics(bool on);

protected:
    void buildSheet(QDialog *dialog) override;

private:
    QLabel *m_titleField = nullptr;
    QLabel *m_crashReportingField = nullptr;
    QLabel *m_usageStatisticsField = nullptr;
    QCheckBox *m_crashReportingButton = nullptr;
    QCheckBox *m_usageStatisticsButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
