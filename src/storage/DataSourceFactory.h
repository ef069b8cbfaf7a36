#pragma once

#include <memory>

class DataSource;

// Hands out a new data source on every call: windows and feature models reach the main or the
// current database through it.
class DataSourceFactory {
public:
    static std::shared_ptr<DataSource> mainSource();
    static std::shared_ptr<DataSource> currentSource();
};
