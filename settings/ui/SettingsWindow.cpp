#include "settings/ui/SettingsWindow.h"
#include "widgets/BarButton.h"
#include "widgets/FormControls.h"

#include "common/TextHelpers.h"
#include "settings/AppSettings.h"
#include "widgets/PasswordEdit.h"
#include "widgets/WindowKey.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

SettingsWindow::SettingsWindow(Seams seams, AppSettings& settings, BackupOpener openBackup,
                               QWidget* parent)
    : GradientDialog(u"Einstellungen"_s, QSize(439, 160), parent), m_seams(seams),
      m_settings(settings), m_openBackup(std::move(openBackup)) {
    setObjectName(u"TFormIni"_s);
    addHelpKey(this, m_seams.help, HelpTopic::Settings);

    EditData = labelledEdit(this, u"EditData"_s, u"Datenverzeichnis"_s, {12, 6, 300, 16},
                            {12, 24, 375, 24});
    EditData->setReadOnly(true);
    QPalette grey = EditData->palette();
    grey.setColor(QPalette::Base, QColor(212, 212, 212));
    EditData->setPalette(grey);
    QFont small = EditData->font();
    small.setPixelSize(13);
    EditData->setFont(small);

    m_backupButton = toolButton(this, u"SpeedButton1"_s, u"Datensicherung"_s,
                                style()->standardIcon(QStyle::SP_DriveHDIcon), {397, 21, 30, 30},
                                style()->pixelMetric(QStyle::PM_ButtonIconSize));

    EditPass = new PasswordEdit(this);
    labelledEdit(this, u"EditPass"_s, u"Passwort (optional)"_s, {12, 58, 180, 16},
                 {12, 76, 108, 24}, EditPass);
    EditPass->toggleButton()->setObjectName(u"ButtonShowPass"_s);
    EditPass->toggleButton()->setGeometry(122, 76, 52, 24);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(180, 58, 247, 48);
    auto* label1 = new QLabel(u"Jahreswechsel"_s, panel);
    label1->setObjectName(u"Label1"_s);
    label1->setGeometry(8, 3, 230, 18);
    m_autoExtendCheck = new QCheckBox(u"Automatische Vertragsverlängerung"_s, panel);
    m_autoExtendCheck->setObjectName(u"CheckBox1"_s);
    m_autoExtendCheck->setGeometry(8, 22, 236, 22);

    ButtonSave = pushButton(this, u"ButtonSave"_s, u"Save"_s, {12, 120, 120, 30});
    ButtonClose = pushButton(this, u"ButtonClose"_s, u"Close"_s, {307, 120, 120, 30});

    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_backupButton, &QToolButton::clicked, this, &SettingsWindow::openBackup);
}

// The backup folder comes back from the backup window and is written at once.
void SettingsWindow::openBackup() {
    const QString dataDir = TrimText(EditData->text());
    if (dataDir.isEmpty() || !m_openBackup)
        return;
    m_backupFolder = m_openBackup(dataDir, m_backupFolder);
    save();
}

void SettingsWindow::showEvent(QShowEvent* event) {
    EditPass->clear();
    EditPass->setShown(false);
    readFile();
    EditData->setText(TrimText(QFileInfo(m_settings.filePath()).path() + u'/'));
    GradientDialog::showEvent(event);
}

void SettingsWindow::readFile() {
    const AppSettings::ReadResult read = m_settings.read();
    if (!read.result) {
        showError(m_seams.dialogs, this, read.result);
        return;
    }
    if (!read.exists)
        return; // the window keeps what it showed last time
    m_autoExtendCheck->setChecked(m_settings.autoExtend());
    const QString password = m_settings.shownPassword();
    if (!password.isEmpty())
        EditPass->setText(password);
    m_backupFolder = m_settings.backupFolder();
}

bool SettingsWindow::save() {
    const FileResult written = m_settings.saveFromSettingsWindow(m_autoExtendCheck->isChecked(),
                                                                 EditPass->text(), m_backupFolder);
    if (!written)
        showError(m_seams.dialogs, this, written);
    return written.ok;
}
