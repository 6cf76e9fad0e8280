#include "settings/ui/WebLoginWindow.h"
#include "common/AppPaths.h"
#include "widgets/BarButton.h"
#include "widgets/FormControls.h"

#include "common/TextHelpers.h"
#include "common/WebAddress.h"
#include "widgets/PasswordEdit.h"
#include "widgets/WindowKey.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* labelledEdit(QWidget* parent, QLineEdit* edit, const QString& name, const QString& label,
                        int top) {
    return ::labelledEdit(parent, name, label, {12, top - 17, 250, 16}, {12, top, 300, 24}, edit);
}

QToolButton* sideButton(QWidget* parent, const QString& name, const QIcon& icon, int top) {
    return toolButton(parent, name, QString(), icon, QRect(322, top - 3, 30, 30), 16,
                      ButtonFocus::None);
}

} // namespace

WebLoginWindow::WebLoginWindow(Seams seams, QByteArray cipherKey, QWidget* parent)
    : GradientDialog(u"Logindaten"_s, QSize(369, 204), parent), m_seams(seams),
      m_store(QString(), std::move(cipherKey)) {
    m_pasteTimer = new QTimer(this);
    m_pasteTimer->setObjectName(u"Timer5"_s);
    setObjectName(u"TFormWebLog"_s);
    addHelpKey(this, m_seams.help, HelpTopic::WebLogins);
    EditUrl = labelledEdit(this, new QLineEdit(this), u"EditUrl"_s, u"Url"_s, 24);
    EditUser = labelledEdit(this, new QLineEdit(this), u"EditUser"_s, u"User (Name/Emal)"_s, 70);
    EditPass = new PasswordEdit(this);
    labelledEdit(this, EditPass, u"EditPass"_s, u"Passwort"_s, 116);
    EditPass->resize(244, 24);
    EditPass->toggleButton()->setObjectName(u"ButtonShowPass"_s);
    EditPass->toggleButton()->setGeometry(258, 116, 54, 24);

    m_openSiteButton =
        sideButton(this, u"Button1"_s, style()->standardIcon(QStyle::SP_DirLinkIcon), 24);
    m_openSiteButton->setToolTip(u"Webseite öffnen"_s);
    const QIcon copy =
        QIcon::fromTheme(u"edit-copy"_s, style()->standardIcon(QStyle::SP_FileLinkIcon));
    m_copyUserButton = sideButton(this, u"Button2"_s, copy, 70);
    m_copyPasswordButton = sideButton(this, u"Button3"_s, copy, 116);

    LabelHint = new QLabel(this);
    LabelHint->setObjectName(u"LabelHint"_s);
    LabelHint->setGeometry(12, 142, 345, 18);
    QFont hint = LabelHint->font();
    hint.setPointSizeF(hint.pointSizeF() * 0.85);
    LabelHint->setFont(hint);

    ButtonSave = pushButton(this, u"ButtonSave"_s, u"Speichern"_s, {12, 164, 120, 30});
    ButtonClose = pushButton(this, u"ButtonClose"_s, u"Schliessen"_s, {237, 164, 120, 30});

    const QString copyHint =
        m_seams.input.available()
            ? u"Kopieren: Ihr nächster Linksklick fügt den Wert dort ein, wohin Sie klicken. "
              "Danach wird die Zwischenablage wieder geleert."_s
            : u"Kopieren in die Zwischenablage, zum Einfügen von Hand mit Strg+V. "
              "Nach 30 Sekunden wird sie wieder geleert."_s;
    m_copyUserButton->setToolTip(copyHint);
    m_copyPasswordButton->setToolTip(copyHint);

    m_pasteTimer->setInterval(kPastePollMs);
    connect(m_pasteTimer, &QTimer::timeout, this, &WebLoginWindow::pollPaste);
    connect(m_openSiteButton, &QToolButton::clicked, this, &WebLoginWindow::openSite);
    connect(m_copyUserButton, &QToolButton::clicked, this, [this] { copyForPaste(EditUser); });
    connect(m_copyPasswordButton, &QToolButton::clicked, this, [this] { copyForPaste(EditPass); });
    connect(ButtonSave, &QPushButton::clicked, this, &WebLoginWindow::save);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // Quitting empties it too, before Qt would hand the clipboard to a clipboard manager.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WebLoginWindow::clearOwnClipboard);
}

void WebLoginWindow::showModal(const QString& url, const QString& dataDir) {
    EditUrl->setText(url);
    m_dataDir = dataDir;
    exec();
}

void WebLoginWindow::showEvent(QShowEvent* event) {
    EditUser->clear();
    EditPass->clear();
    EditPass->setShown(false);
    LabelHint->clear();
    m_seams.desktop.setClipboardText(QString());
    m_clipboardValue.clear();

    m_store.setFilePath(AppPaths::inDataDir(m_dataDir).webLoginFile());
    if (const FileResult loaded = m_store.load(); !loaded)
        showError(m_seams.dialogs, this, loaded);
    if (m_store.search(EditUrl->text()) >= 0) {
        EditUser->setText(m_store.user());
        EditPass->setText(m_store.password());
    }
    GradientDialog::showEvent(event);
}

// Esc, the close box and "Schliessen" all end here: a login copied for pasting must not stay in
// the clipboard once the window is gone.
void WebLoginWindow::hideEvent(QHideEvent* event) {
    m_pasteTimer->stop();
    clearOwnClipboard();
    GradientDialog::hideEvent(event);
}

void WebLoginWindow::clearOwnClipboard() {
    if (!m_clipboardValue.isEmpty() && m_seams.desktop.clipboardText() == m_clipboardValue)
        m_seams.desktop.setClipboardText(QString());
    m_clipboardValue.clear();
}

void WebLoginWindow::save() {
    const FileResult saved = m_store.save(EditUrl->text(), EditUser->text(), EditPass->text());
    if (!saved)
        showError(m_seams.dialogs, this, saved);
}

void WebLoginWindow::openSite() {
    const QString address = TrimText(EditUrl->text());
    if (address.isEmpty())
        return;
    if (const std::optional<QUrl> url = webAddressToOpen(address)) {
        m_seams.desktop.openUrl(*url);
        return;
    }
    m_seams.dialogs.message(
        this, u"Kalvenor"_s,
        u"\"%1\" ist keine Webadresse. Geöffnet werden nur Adressen mit "
        "http:// oder https:// oder ein Name wie www.beispiel.de."_s.arg(address),
        MessageIcon::Warning);
}

void WebLoginWindow::copyForPaste(QLineEdit* source) {
    source->selectAll();
    m_pasteValue = source->text();
    m_clipboardValue = m_pasteValue;
    m_seams.desktop.setClipboardText(m_pasteValue, true);
    if (m_seams.input.available()) {
        LabelHint->setText(u"Klicken Sie jetzt in das Feld der Webseite."_s);
        m_pasteTimer->start();
    } else {
        LabelHint->setText(u"Der Wert ist in der Zwischenablage – fügen Sie ihn mit Strg+V ein."_s);
        clearClipboardLater(m_pasteValue, m_clearManualMs);
    }
}

void WebLoginWindow::pollPaste() {
    if (!m_seams.input.leftButtonDown())
        return;
    m_pasteTimer->stop();
    m_seams.input.clickAndPaste();
    QCoreApplication::processEvents();
    LabelHint->clear();
    clearClipboardLater(m_pasteValue, m_clearAfterPasteMs);
}

// Empties the clipboard after a while, unless the user has copied something else meanwhile.
void WebLoginWindow::clearClipboardLater(const QString& value, int milliseconds) {
    QTimer::singleShot(milliseconds, this, [this, value] {
        if (m_seams.desktop.clipboardText() == value)
            m_seams.desktop.setClipboardText(QString());
    });
}
