#pragma once

#include "sync/RestClient.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

// Stores one file through a Microsoft Graph upload session: the session request answers an
// "uploadUrl", and the bytes go there in strictly sequential segments of `chunkSize` (5 MiB unless
// given), each a PUT with "Content-Range". A 202 answer asks for the next segment; an answer with
// the drive item's "id" ends the upload. Main thread; every outcome arrives through the completion.
//
// The upload address is pre-authorised by the service, so the segments carry no access token: the
// token never travels to a host the service names in its answer.
class MsGraphLargeFileUploadTask : public std::enable_shared_from_this<MsGraphLargeFileUploadTask> {
public:
    // Sends one request and answers through the completion (RestClient::send, or one that adds the
    // access token).
    using HttpClient = std::function<RestClient::Handle(const RestClient::Request &, RestClient::Completion)>;
    // The task, or none when the session answer had no "uploadUrl"; the session answer as received.
    using CreateCompletion =
        std::function<void(const std::shared_ptr<MsGraphLargeFileUploadTask> &task, const RestClient::Reply &reply)>;
    // The final answer (data, status) or the transport error.
    using Completion = std::function<void(const RestClient::Reply &reply)>;

    struct Range {
        quint64 location = 0;
        quint64 length = 0;
    };

    // Opens the session with `sessionClient` at the item address and builds the task, whose segments
    // go through `segmentClient`.
    static void createLargeFileUploadTask(const HttpClient &sessionClient, const HttpClient &segmentClient,
                                          const QByteArray &fileData, const QString &filePath, qint64 chunkSize,
                                          qint64 transferTimeoutMs, CreateCompletion completion);
    // POST to the item address followed by ":/createUploadSession", without body.
    static RestClient::Request createUploadSessionRequest(const QString &filePath);

    MsGraphLargeFileUploadTask(HttpClient httpClient, QByteArray fileData, nlohmann::ordered_json uploadSession,
                               qint64 chunkSize);

    void upload(Completion completion);
    // Stops the segment in flight; the completion is not called.
    void cancel();

    qint64 chunkSize() const { return m_chunkSize; }
    Range currentRange() const { return m_currentRange; }
    void setNextRange();
    // The segment of currentRange() as a request.
    RestClient::Request nextSegmentRequest() const;

    // Each segment fails when no data moves for this long.
    void setTransferTimeoutMs(qint64 ms) { m_transferTimeoutMs = ms; }

private:
    void uploadNextSegment();
    void finish(const RestClient::Reply &reply);

    HttpClient m_httpClient;
    QByteArray m_fileData;
    QString m_uploadUrl; // the session answer's "uploadUrl"
    qint64 m_chunkSize;
    Range m_currentRange;
    Completion m_completion;
    RestClient::Handle m_segment;
    qint64 m_transferTimeoutMs = 60000;
    int m_resends = 0;
    bool m_cancelled = false;
};
