#pragma once

#include <QtGlobal>

// Fixed values of the browser autofill protocol, shared by the application's server and the
// browser-extension client.
namespace AutofillConstants {
// Loopback port of the autofill server.
inline constexpr quint16 port = 19756;
// Protocol version written into every reply.
inline constexpr qint64 protocolVersion = 13;
// Length in bytes of a nonce and of an access token before base64.
inline constexpr qint64 nonceLength = 16;
inline constexpr qint64 tokenLength = 16;
} // namespace AutofillConstants
