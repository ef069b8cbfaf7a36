#pragma once

#include <QString>

// The usage-analytics switch. No analytics client is linked: the switch ("usage_statistics") is read
// once at start, and events are only counted in memory, never sent.
class AnalyticsModel {
public:
    static AnalyticsModel &instance();

    bool isCollectionEnabled() const { return m_collectionEnabled; }
    void trackEvent(const QString &name);
    void trackEvent(const QString &event, const QString &parameterName, const QString &value);
    void identify(const QString &property, const QString &value);
    // The last event tracked (tests); empty before the first.
    const QString &lastEvent() const { return m_lastEvent; }

private:
    AnalyticsModel();

    bool m_collectionEnabled = false;
    QString m_lastEvent;
};
