#pragma once

#include "sync/WebDavClient.h"

#include <memory>

// The outcome of one client request, filled by whichever callback ran.
struct WebDavOutcome {
    int callbacks = 0;
    bool succeeded = false;
    Error error;
    QByteArray data;
    QList<WebDavMultiStatusResponse> records;
    WebDavClient::OperationPtr operation;
};
using WebDavOutcomePtr = std::shared_ptr<WebDavOutcome>;

// Callbacks that record into an outcome; the outcome outlives a test that gave up waiting.
WebDavClient::DataSuccess recordData(const WebDavOutcomePtr &outcome);
WebDavClient::MultiStatusSuccess recordRecords(const WebDavOutcomePtr &outcome);
WebDavClient::Failure recordFailure(const WebDavOutcomePtr &outcome);

// Runs one request to its end (bounded wait) and returns what it reported.
WebDavOutcomePtr propfind(WebDavClient &client, const QString &path, int depth = 1);
WebDavOutcomePtr put(WebDavClient &client, const QString &path, const QByteArray &data);
WebDavOutcomePtr get(WebDavClient &client, const QString &path);
WebDavOutcomePtr mkcol(WebDavClient &client, const QString &path);
WebDavOutcomePtr remove(WebDavClient &client, const QString &path);
bool waitFor(const WebDavOutcomePtr &outcome, int timeoutMs = 20000);
