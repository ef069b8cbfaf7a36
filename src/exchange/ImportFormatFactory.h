#pragma once

#include <memory>
#include <vector>

class ImportFormat;

// The registry of import formats: one object per offered format for the whole process, sorted by
// display name in the user's collation, case ignored. Formats are listed explicitly in populate();
// the user chooses the format, nothing guesses it from a file.
class ImportFormatFactory {
public:
    // Created on first use (thread-safe) and populated.
    static ImportFormatFactory &instance();

    // An empty registry; instance() populates its own.
    ImportFormatFactory();

    // Creates every offered format.
    void populate();
    // Inserts one format in display order.
    void registerFormat(std::shared_ptr<ImportFormat> format);

    const std::vector<std::shared_ptr<ImportFormat>> &formats() const { return m_formats; }

private:
    std::vector<std::shared_ptr<ImportFormat>> m_formats;
};
