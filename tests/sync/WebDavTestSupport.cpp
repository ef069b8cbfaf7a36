/*
 * Turns the callback-driven WebDAV client into blocking helpers for tests. A request helper
 * creates a fresh shared outcome, hands the client a success and a failure callback that both
 * write to it, then waits until one has run or the time is up. Tests then read the outcome instead
 * of dealing with callbacks.
 */
#include "WebDavTestSupport.h"

#include "support/TestEnvironment.h"

WebDavClient::DataSuccess recordData(const WebDavOutcomePtr &outcome) {
    // Capturing the shared pointer by value gives the callback its own reference, so a late reply
    // still has somewhere to write.
    return [outcome](const WebDavClient::OperationPtr &operation, const QByteArray &data) {
        ++outcome->callbacks;
        outcome->succeeded = true;
        outcome->data = data;
        outcome->operation = operation;
    };
}

WebDavClient::MultiStatusSuccess recordRecords(const WebDavOutcomePtr &outcome) {
    return [outcome](const WebDavClient::OperationPtr &operation, const QList<WebDavMultiStatusResponse> &records) {
        ++outcome->callbacks;
        outcome->succeeded = true;
        outcome->records = records;
        outcome->operation = operation;
    };
}

WebDavClient::Failure recordFailure(const WebDavOutcomePtr &outcome) {
    return [outcome](const WebDavClient::OperationPtr &operation, const Error &error) {
        ++outcome->callbacks;
        // Written explicitly, so a failure arriving after a success would not leave the outcome
        // marked as succeeded.
        outcome->succeeded = false;
        outcome->error = error;
        outcome->operation = operation;
    };
}

bool waitFor(const WebDavOutcomePtr &outcome, int timeoutMs) {
    // Counts callbacks rather than looking at succeeded, so a failure ends the wait as well.
    return waitUntil([&] { return outcome->callbacks > 0; }, timeoutMs);
}

namespace {
WebDavOutcomePtr finished(const WebDavOutcomePtr &outcome) {
    // The wait's result is dropped: after a timeout the outcome comes back with callbacks at 0 and
    // succeeded false, and callbacks is what tells this from a reported failure.
    waitFor(outcome);
    return outcome;
}
} // namespace

WebDavOutcomePtr propfind(WebDavClient &client, const QString &path, int depth) {
    auto outcome = std::make_shared<WebDavOutcome>();
    client.PROPFIND(path, {}, depth, recordRecords(outcome), recordFailure(outcome));
    return finished(outcome);
}

WebDavOutcomePtr put(WebDavClient &client, const QString &path, const QByteArray &data) {
    auto outcome = std::make_shared<WebDavOutcome>();
    client.PUT(path, data, recordData(outcome), recordFailure(outcome));
    return finished(outcome);
}

WebDavOutcomePtr get(WebDavClient &client, const QString &path) {
    auto outcome = std::make_shared<WebDavOutcome>();
    client.GET(path, recordData(outcome), recordFailure(outcome));
    return finished(outcome);
}

WebDavOutcomePtr mkcol(WebDavClient &client, const QString &path) {
    auto outcome = std::make_shared<WebDavOutcome>();
    client.MKCOL(path, recordData(outcome), recordFailure(outcome));
    return finished(outcome);
}

WebDavOutcomePtr remove(WebDavClient &client, const QString &path) {
    auto outcome = std::make_shared<WebDavOutcome>();
    client.DELETE(path, recordData(outcome), recordFailure(outcome));
    return finished(outcome);
}
