#pragma once

#include <QByteArray>

class AutofillHandler;
class MGHTTPRequest;

// Answers one HTTP request of the local server: the body becomes an autofill request, the command
// dispatcher answers it, and the reply goes out as "200 OK" JSON, or as a bare 400 when the request
// has no known command. Method and path play no part.
class AutofillResponseHandler {
public:
    static QByteArray startResponse(const MGHTTPRequest &request, AutofillHandler &handler);
};
