/*
 * Replaces just the name and instructions set by the Chrome constructor; the name is also the
 * label its cards join.
 */
#include "exchange/BraveFormat.h"

BraveFormat::BraveFormat() {
    setName(QStringLiteral("Brave"));
    setInstructions(QStringLiteral("- Start Brave\n"
                                   "- Open Settings > Autofill and passwords > Password Manager > Settings\n"
                                   "- Choose Export passwords and confirm\n"
                                   "- Save the CSV file"));
}
