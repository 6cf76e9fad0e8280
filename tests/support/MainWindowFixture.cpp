#include "support/MainWindowFixture.h"

#include "backup/TFormRestInf.h"
#include "settings/TFormLogin.h"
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

MainWindowFixture::~MainWindowFixture() {
    m_window.reset();
    qputenv("PATH", m_savedPath);
}

void MainWindowFixture::writeContractFile(const QByteArray& bytes) const {
    QDir().mkpath(dataDir());
    writeWholeFile(contractFile(), bytes);
}

QByteArray MainWindowFixture::contractBytes() const {
    return readWholeFile(contractFile());
}

TFormLizenz& MainWindowFixture::start() {
    const Seams seams{dialogs, desktop, clock, help, input};
    m_window = std::make_unique<TFormLizenz>(paths, seams);
    m_windows = std::make_unique<WindowSet>(m_window.get(), seams, paths);
    m_windows->login->setEndProgram([this](int code) { endedWith = code; });
    m_windows->restInf->setEndProgram([this](int code) { endedWith = code; });
    m_window->setWindows(m_windows.get());
    startResult = m_window->runStartSequence();
    m_window->show();
    return *m_window;
}

TFormLizenz& MainWindowFixture::restart() {
    m_window->close();
    m_windows.reset();
    m_window.reset();
    return start();
}

QLineEdit* MainWindowFixture::field(ContractField f) const {
    return m_window->controls().edit(f);
}

QString MainWindowFixture::fieldText(ContractField f) const {
    return field(f)->text();
}

void MainWindowFixture::typeInto(ContractField f, const QString& text) {
    typeText(field(f), text);
}

QString MainWindowFixture::status(int panel) const {
    return m_window->controls().StatusBar1->text(panel);
}

void MainWindowFixture::click(const char* objectName) {
    auto* button = m_window->findChild<QToolButton*>(QString::fromLatin1(objectName));
    ASSERT_NE(button, nullptr) << objectName;
    QTest::mouseClick(button, Qt::LeftButton);
}
