#include "support/MainWindowFixture.h"
#include "app/MainWindowControls.h"
#include "support/Controls.h"

#include "backup/ui/RestoreNotice.h"
#include "settings/ui/LoginWindow.h"
#include "support/ModalAnswer.h"
#include "support/Typing.h"
#include "widgets/StatusPanels.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

MainWindowFixture::MainWindowFixture() : m_savedPath(qgetenv("PATH")) {
    QDir().mkpath(binFolder());
    qputenv("PATH", QFile::encodeName(binFolder()));
    paths.dataDir = dataDir();
    paths.programDir = m_folder.path() + u'/';
    paths.configFile = m_folder.path(u"kalvenor.conf"_s);
}

void MainWindowFixture::TearDown() {
    ModalAnswers::expectNonePending();
    dialogs.expectAllAnswersUsed();
}

MainWindowFixture::~MainWindowFixture() {
    m_program.reset();
    qputenv("PATH", m_savedPath);
}

void MainWindowFixture::writeContractFile(const QByteArray& bytes) const {
    QDir().mkpath(dataDir());
    writeWholeFile(contractFile(), bytes);
}

QByteArray MainWindowFixture::contractBytes() const {
    return readWholeFile(contractFile());
}

MainWindow& MainWindowFixture::start() {
    m_program = std::make_unique<Program>(paths, Seams{dialogs, desktop, clock, help, input});
    m_program->setEndProgram([this](int code) { endedWith = code; });
    startResult = m_program->start();
    return window();
}

MainWindow& MainWindowFixture::restart() {
    m_program->mainWindow().close();
    m_program.reset();
    return start();
}

QLineEdit* MainWindowFixture::field(ContractField f) const {
    return control<QLineEdit>(m_program->mainWindow(), MainWindowControls::editName(f));
}

QString MainWindowFixture::fieldText(ContractField f) const {
    return field(f)->text();
}

void MainWindowFixture::typeInto(ContractField f, const QString& text) {
    typeText(field(f), text);
}

QString MainWindowFixture::status(int panel) const {
    return control<StatusPanels>(m_program->mainWindow(), "StatusBar1")->text(panel);
}

void MainWindowFixture::click(const char* objectName) {
    auto* button = m_program->mainWindow().findChild<QToolButton*>(QString::fromLatin1(objectName));
    ASSERT_NE(button, nullptr) << objectName;
    QTest::mouseClick(button, Qt::LeftButton);
}
