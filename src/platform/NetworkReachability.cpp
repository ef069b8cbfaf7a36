#include "platform/NetworkReachability.h"

#include "platform/DispatchQueue.h"

#include <QNetworkInformation>
#include <atomic>

namespace {

std::atomic<bool> started{false};
// Kept by the main thread from the platform's reports; a reader on another thread never touches
// the QObject.
std::atomic<bool> platformReachable{true};

bool isReachableState(QNetworkInformation::Reachability reachability) {
    // A local network without the internet may still hold the user's own server (a WebDAV share),
    // so only a machine with no network at all counts as offline.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

// Main thread only: QNetworkInformation lives there.
void startMonitoring() {
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return;
    QNetworkInformation *information = QNetworkInformation::instance();
    platformReachable = isReachableState(information->reachability());
    QObject::connect(
        information, &QNetworkInformation::reachabilityChanged,
        [](QNetworkInformation::Reachability reachability) { platformReachable = isReachableState(reachability); });
}

} // namespace

bool NetworkReachability::isReachable() {
    if (!started.exchange(true)) {
        if (DispatchQueue::isMainThread())
            startMonitoring();
        else
            DispatchQueue::main().async(startMonitoring);
    }
    return platformReachable.load();
}
