/*
 * Sends a byte buffer in consecutive ranges to the address that a session request returned. The
 * static creator posts that request and builds the task from the answer; upload() then starts a
 * loop in which the answer to a segment moves the range on, sends the same range again, or ends
 * the upload. The current range, the resend count and the cancelled flag are the loop's state. A
 * shared_ptr must own the task before upload() is called, because the loop takes
 * shared_from_this() to stay alive between segments.
 */
#include "sync/MsGraphLargeFileUploadTask.h"

#include "sync/SyncNames.h"

#include <nlohmann/json.hpp>
#include <utility>

void MsGraphLargeFileUploadTask::createLargeFileUploadTask(const HttpClient &sessionClient,
                                                           const HttpClient &segmentClient, const QByteArray &fileData,
                                                           const QString &filePath, qint64 chunkSize,
                                                           qint64 transferTimeoutMs, CreateCompletion completion) {
    RestClient::Request request = createUploadSessionRequest(filePath);
    request.transferTimeoutMs = transferTimeoutMs;
    sessionClient(
        request, [segmentClient, fileData, chunkSize, transferTimeoutMs, completion](const RestClient::Reply &reply) {
            // Stays null unless the answer is a JSON object with a string "uploadUrl". The
            // completion runs in both cases, so a null task is the caller's sign of failure and
            // the reply holds the reason.
            std::shared_ptr<MsGraphLargeFileUploadTask> task;
            if (reply.hasResponse()) {
                const std::optional<nlohmann::ordered_json> session = RestClient::jsonObject(reply.body);
                if (session && RestClient::string(*session, "uploadUrl")) {
                    task = std::make_shared<MsGraphLargeFileUploadTask>(segmentClient, fileData, *session, chunkSize);
                    task->setTransferTimeoutMs(transferTimeoutMs);
                }
            }
            completion(task, reply);
        });
}

RestClient::Request MsGraphLargeFileUploadTask::createUploadSessionRequest(const QString &filePath) {
    RestClient::Request request;
    request.method = "POST";
    request.url = QUrl(filePath + QStringLiteral(":/createUploadSession"));
    return request;
}

MsGraphLargeFileUploadTask::MsGraphLargeFileUploadTask(HttpClient httpClient, QByteArray fileData,
                                                       nlohmann::ordered_json uploadSession, qint64 chunkSize)
    : m_httpClient(std::move(httpClient)), m_fileData(std::move(fileData)),
      m_uploadUrl(RestClient::string(uploadSession, "uploadUrl").value_or(QString())),
      m_chunkSize(chunkSize < 1 ? SyncNames::MsGraph::uploadChunkSize : chunkSize) {
    const auto size = quint64(m_fileData.size());
    // The first range is clamped to the file, so a file shorter than one chunk goes in a single
    // segment and an empty file starts with length 0.
    m_currentRange = {0, quint64(m_chunkSize) < size ? quint64(m_chunkSize) : size};
}

void MsGraphLargeFileUploadTask::upload(Completion completion) {
    m_completion = std::move(completion);
    uploadNextSegment();
}

void MsGraphLargeFileUploadTask::cancel() {
    // Set before the abort, so that an answer arriving during or after it is ignored. The flag is
    // not reset: a later upload() on this task sends nothing.
    m_cancelled = true;
    m_completion = nullptr;
    m_segment.abort();
}

void MsGraphLargeFileUploadTask::finish(const RestClient::Reply &reply) {
    // Taken out first: the completion usually holds whoever holds this task.
    if (Completion completion = std::exchange(m_completion, nullptr))
        completion(reply);
}

void MsGraphLargeFileUploadTask::setNextRange() {
    const quint64 location = m_currentRange.location + m_currentRange.length;
    const auto size = quint64(m_fileData.size());
    // Unsigned arithmetic: the comparison keeps the subtraction from wrapping. With 12 bytes and a
    // chunk size of 5 the ranges are 0+5, 5+5 and 10+2, and after those 12+0.
    const quint64 rest = location < size ? size - location : 0;
    m_currentRange = {location, qMin(quint64(m_chunkSize), rest)};
}

RestClient::Request MsGraphLargeFileUploadTask::nextSegmentRequest() const {
    RestClient::Request request;
    request.method = "PUT";
    request.url = QUrl(m_uploadUrl);
    const Range range = m_currentRange;
    // "Content-Range" names the last byte inclusively: 5 bytes at location 5 of 12 give "bytes
    // 5-9/12". An empty range at 0 would wrap below zero without the check.
    const quint64 last = range.length > 0 ? range.location + range.length - 1 : range.location;
    request.headers = {
        {"Content-Length", QByteArray::number(range.length)},
        {"Content-Range",
         QStringLiteral("bytes %1-%2/%3").arg(range.location).arg(last).arg(m_fileData.size()).toLatin1()}};
    // A view into the one buffer: the file is not copied per segment.
    request.body = QByteArray::fromRawData(m_fileData.constData() + range.location, qsizetype(range.length));
    request.transferTimeoutMs = m_transferTimeoutMs;
    return request;
}

void MsGraphLargeFileUploadTask::uploadNextSegment() {
    if (m_cancelled)
        return;
    // The completion holds the task, and with it the buffer the segment views, until the answer.
    std::shared_ptr<MsGraphLargeFileUploadTask> self = shared_from_this();
    m_segment = m_httpClient(nextSegmentRequest(), [self](const RestClient::Reply &reply) {
        if (self->m_cancelled)
            return;
        if (!reply.hasResponse()) {
            self->finish(reply);
            return;
        }
        if (reply.status == 202) {
            // The limit counts refusals of one segment, so an accepted segment starts the count
            // again.
            self->m_resends = 0;
            self->setNextRange();
            self->uploadNextSegment();
            return;
        }
        const std::optional<nlohmann::ordered_json> item = RestClient::jsonObject(reply.body);
        // The count rises only when the answer has no "id". If the limit were 2, the third such
        // answer for the same range would end the upload.
        if ((item && item->contains("id")) || ++self->m_resends > SyncNames::MsGraph::segmentRetryLimit) {
            // The final item, or a segment the service keeps refusing: the upload ends either way, and a
            // refusal shows as an answer without an item.
            self->finish(reply);
            return;
        }
        // The range has not moved, so this sends the same bytes again, without a delay.
        self->uploadNextSegment();
    });
}
