#pragma once

#include "platform/Seams.h"

#include <QDialog>

class ExtrasSettings;
class QLineEdit;
class QPushButton;

// "Absender": the user's name, address, mail address and phone for letters. Shows what the
// extras file holds each time it opens and keeps the values on "Speichern".
class SenderWindow : public QDialog {
    Q_OBJECT
  public:
    SenderWindow(Seams seams, ExtrasSettings& extras, QWidget* parent = nullptr);

    // Shows the window modally; true when the values were kept.
    bool showModal();
    // Keeps the values; false (the window stays open) when they cannot be written.
    bool save();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls, by the names tests and automation find them by.
    QLineEdit* EditName;
    QLineEdit* EditStreet;
    QLineEdit* EditTown;
    QLineEdit* EditEmail;
    QLineEdit* EditPhone;
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;

    Seams m_seams;
    ExtrasSettings& m_extras;
};
