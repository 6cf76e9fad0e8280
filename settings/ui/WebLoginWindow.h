#pragma once

#include "platform/Seams.h"
#include "settings/WebLoginStore.h"
#include "widgets/GradientDialog.h"

class PasswordEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// The user name and password for a provider's web site: kept enciphered in `weblog.dat`, the site
// opened in the browser, and each value typed into the site by the user's next click.
class WebLoginWindow : public GradientDialog {
    Q_OBJECT
  public:
    static constexpr int kPastePollMs = 10;

    WebLoginWindow(Seams seams, QByteArray cipherKey, QWidget* parent = nullptr);

    // Shows the window modally for a web address; `dataDir` ends with '/'.
    void showModal(const QString& url, const QString& dataDir);

    void save();
    void openSite();
    // Copies the edit's text; the next left mouse press anywhere pastes it there.
    void copyForPaste(QLineEdit* source);
    // One look at the mouse button while a paste waits.
    void pollPaste();

    WebLoginStore& store() { return m_store; }
    // How long a pasted value, and one copied for pasting by hand, stays in the clipboard.
    void setClipboardClearDelays(int afterPasteMs, int manualMs) {
        m_clearAfterPasteMs = afterPasteMs;
        m_clearManualMs = manualMs;
    }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QLineEdit* EditUrl;
    QToolButton* m_openSiteButton; // Button1
    QLineEdit* EditUser;
    QToolButton* m_copyUserButton; // Button2
    PasswordEdit* EditPass;
    QToolButton* m_copyPasswordButton; // Button3
    QPushButton* ButtonSave;
    QPushButton* ButtonClose;
    QLabel* LabelHint;
    QTimer* m_pasteTimer; // Timer5

    // Empties the clipboard when it still holds the value this window put there.
    void clearOwnClipboard();
    void clearClipboardLater(const QString& value, int milliseconds);

    Seams m_seams;
    QString m_dataDir;
    WebLoginStore m_store;
    QString m_pasteValue;
    QString m_clipboardValue;
    int m_clearAfterPasteMs = 5000;
    int m_clearManualMs = 30000;
};
