#pragma once

#include "platform/Seams.h"

#include <QDialog>

class ClickableLabel;
class QLabel;

// Name, folder, size and path of one document file; the path opens the file.
class FileInfoWindow : public QDialog {
    Q_OBJECT
  public:
    FileInfoWindow(Seams seams, QWidget* parent = nullptr);

    // Fills the labels from a path and shows the window modally.
    void showModal(const QString& path);
    void openLink();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QLabel* LabelName;
    QLabel* LabelPfad;
    QLabel* LabelSize;
    ClickableLabel* LabelLink;

    Seams m_seams;
};
