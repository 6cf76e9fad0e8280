#pragma once

#include <QDialog>

// Information about one linked document file.
class TFormFInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormFInfo(QWidget* parent = nullptr);
};
