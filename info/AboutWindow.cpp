#include "info/AboutWindow.h"
#include "widgets/BarButton.h"

#include "widgets/ClickableLabel.h"
#include "widgets/WindowKey.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The logo lives in a static library, whose resources are only linked in when asked for.
static void loadLogo() {
    Q_INIT_RESOURCE(about);
}

namespace {

QLabel* centred(QWidget* parent, const QString& name, const QString& text, int top, int height,
                int pixelSize) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(0, top, parent->width(), height);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

AboutWindow::AboutWindow(Seams seams, QWidget* parent)
    : GradientDialog(u"Info"_s, QSize(244, 266), parent), m_seams(seams) {
    loadLogo();
    setObjectName(u"TAboutBox"_s);
    addHelpKey(this, m_seams.help, HelpTopic::About);

    m_logo = new QLabel(this);
    m_logo->setObjectName(u"Image2"_s);
    m_logo->setPixmap(QPixmap(u":/about/logo.png"_s));
    m_logo->setGeometry((width() - 195) / 2, 12, 195, 65);

    m_titleLabel = centred(this, u"Label1"_s, u"Kalvenor SW"_s, 84, 30, 21);
    QPalette purple = m_titleLabel->palette();
    purple.setColor(QPalette::WindowText, QColor(79, 0, 79));
    m_titleLabel->setPalette(purple);

    LabelRelease = new QLabel(u"Release"_s, this);
    LabelRelease->setObjectName(u"LabelRelease"_s);
    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(u"LabelVersion"_s);
    for (QLabel* label : {LabelRelease, LabelVersion}) {
        QFont font = label->font();
        font.setPixelSize(13);
        label->setFont(font);
    }
    LabelRelease->setGeometry(40, 120, 60, 18);
    LabelVersion->setGeometry(100, 120, 130, 18);

    LabelRights = centred(
        this, u"LabelRights"_s,
        u"© 2026 Die Kalvenor-Entwickler. Freie Software\nunter der GNU GPL, Version 3 oder später."_s,
        146, 36, 11);

    m_homepageLink = new ClickableLabel(u"Kalvenor im Netz"_s, this);
    m_homepageLink->setObjectName(u"Label5"_s);
    m_homepageLink->setAlignment(Qt::AlignCenter);
    m_homepageLink->setGeometry(0, 188, width(), 20);
    QFont link = m_homepageLink->font();
    link.setPixelSize(13);
    link.setUnderline(true);
    m_homepageLink->setFont(link);
    QPalette blue = m_homepageLink->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_homepageLink->setPalette(blue);
    m_homepageLink->setToolTip(homepage());

    m_okButton = pushButton(this, u"SpeedButton1"_s, u"OK"_s, {(width() - 100) / 2, 224, 100, 30});

    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_homepageLink, &ClickableLabel::clicked, this, [this] {
        m_seams.desktop.openUrl(QUrl(homepage()));
        accept();
    });
}

QString AboutWindow::versionText(const QString& compiledVersion) {
    return compiledVersion.isEmpty() ? u"Nicht verfügbar"_s : compiledVersion;
}

QString AboutWindow::homepage() {
    return QStringLiteral(KALVENOR_HOMEPAGE);
}

void AboutWindow::showModal(const QString& version) {
    LabelVersion->setText(version);
    exec();
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        accept();
    GradientDialog::mousePressEvent(event);
}
