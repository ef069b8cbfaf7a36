#pragma once

#include "widgets/SheetController.h"

// The sheet that picks a lock-screen texture from a grid. texture() is the chosen index, -1 when
// the sheet was cancelled.
class SelectTextureSheetController : public SheetController {
    Q_OBJECT
public:
    explicit SelectTextureSheetController(QObject *parent = nullptr);

    int texture() const { return m_texture; }
    void textureItemDidSelect(const QString &textureName);

protected:
    void buildSheet(QDialog *dialog) override;
    void cancel() override;

private:
    int m_texture = -1;
};
