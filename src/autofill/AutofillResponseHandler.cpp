/*
 * Turns one parsed HTTP request into a complete serialized reply, keeping nothing between calls.
 */
#include "autofill/AutofillResponseHandler.h"

#include "autofill/AutofillHandler.h"
#include "autofill/AutofillRequest.h"
#include "autofill/MGHTTPServer.h"

QByteArray AutofillResponseHandler::startResponse(const MGHTTPRequest &request, AutofillHandler &handler) {
    const std::optional<QByteArray> reply = handler.handleRequest(AutofillRequest::fromData(request.body));
    if (!reply)
        return MGHTTPServer::serializeResponse(400, {});
    // "Content-Length" counts the bytes of the JSON body, so the client can tell where it ends.
    return MGHTTPServer::serializeResponse(200,
                                           {{"Content-Type", "application/json"},
                                            {"Connection", "close"},
                                            {"Content-Length", QByteArray::number(reply->size())}},
                                           *reply);
}
