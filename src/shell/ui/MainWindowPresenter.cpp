#include "shell/ui/MainWindowPresenter.h"

namespace {
MainWindowPresenter &current() {
    static MainWindowPresenter presenter;
    return presenter;
}
} // namespace

void MainWindowPresenter::install(MainWindowPresenter presenter) {
    current() = std::move(presenter);
}

const MainWindowPresenter &MainWindowPresenter::installed() {
    return current();
}
