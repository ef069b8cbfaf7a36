/*
 * Holds one shared object with the statistics switch and the name of the latest event, each event
 * replacing the one before.
 */
#include "shell/AnalyticsModel.h"

#include "foundation/SettingsModel.h"

AnalyticsModel &AnalyticsModel::instance() {
    static AnalyticsModel model;
    return model;
}

// Read when instance() is first called; later changes of the setting do not reach this copy.
AnalyticsModel::AnalyticsModel() : m_collectionEnabled(SettingsModel::instance().isUsageStatistics()) {}

void AnalyticsModel::trackEvent(const QString &name) {
    m_lastEvent = name;
}

// The parameter name and value are dropped.
void AnalyticsModel::trackEvent(const QString &event, const QString &, const QString &) {
    m_lastEvent = event;
}

void AnalyticsModel::identify(const QString &, const QString &) {}
