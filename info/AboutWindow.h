#pragma once

#include "platform/Seams.h"
#include "widgets/GradientDialog.h"

class ClickableLabel;
class QLabel;
class QPushButton;

// The about window: logo, name, version, notice of rights and a link to the project's site.
class AboutWindow : public GradientDialog {
    Q_OBJECT
  public:
    AboutWindow(Seams seams, QWidget* parent = nullptr);

    // The version compiled into the program, or "Nicht verfügbar" when there is none.
    static QString versionText(const QString& compiledVersion);
    static QString homepage();

    // Shows the window modally with a version text.
    void showModal(const QString& version);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QLabel* m_logo;       // Image2
    QLabel* m_titleLabel; // Label1
    QLabel* LabelRelease;
    QLabel* LabelVersion;
    QLabel* LabelRights;
    ClickableLabel* m_homepageLink; // Label5
    QPushButton* m_okButton;        // SpeedButton1

    Seams m_seams;
};
