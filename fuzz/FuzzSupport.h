#pragma once

// What every fuzz target shares: a Qt application object for code that expects one, and the checks
// that hold for any input.
#include "foundation/XDatabase.h"
#include "foundation/XParser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <libxml/parser.h>

namespace FuzzSupport {

inline void startApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole run, as the program's does
    xmlInitParser();
}

[[noreturn]] inline void failWith(const char *what, const QByteArray &detail) {
    std::fprintf(stderr, "%s\n%.*s\n", what, int(detail.size()), detail.constData());
    std::abort();
}

// Anything the document writer wrote is well-formed XML 1.0 for another parser.
inline void requireWellFormed(const QByteArray &xml) {
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context)
        return;
    xmlDocPtr document = xmlCtxtReadMemory(context, xml.constData(), int(xml.size()), nullptr, nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    const bool wellFormed = document && context->wellFormed;
    xmlFreeDoc(document);
    xmlFreeParserCtxt(context);
    if (!wellFormed)
        failWith("written document is not well-formed XML 1.0", xml);
}

// Written once, the document reads back to the same text, and that text is well-formed.
inline void requireStableWrite(const XDatabase &database) {
    const QByteArray written = database.data();
    requireWellFormed(written);
    XDatabase again;
    Error error;
    if (!again.parseData(written, &error))
        failWith("written document does not parse", written);
    if (again.data() != written)
        failWith("write -> parse -> write changed the document", written);
}

} // namespace FuzzSupport
