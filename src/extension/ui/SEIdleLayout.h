#pragma once

#include "extension/ui/SELayoutViewController.h"

// The first screen of every run, shown while the popup model talks to the application.
class SEIdleLayout : public SELayoutViewController {
    Q_OBJECT
public:
    explicit SEIdleLayout(QWidget *parent = nullptr);
};
