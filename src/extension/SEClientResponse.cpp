/*
 * Starts from an empty reply, so the error text is all it holds.
 */
#include "extension/SEClientResponse.h"

SEClientResponse SEClientResponse::withError(const QString &error) {
    SEClientResponse response;
    response.m_error = error;
    return response;
}
