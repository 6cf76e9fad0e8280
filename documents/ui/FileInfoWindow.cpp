#include "documents/ui/FileInfoWindow.h"

#include "documents/DocumentIndex.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ScreenFit.h"
#include "widgets/WindowKey.h"

#include <QFileInfo>
#include <QLabel>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QFont labelFont() {
    QFont font(u"Tahoma"_s);
    font.setPixelSize(13);
    return font;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int width) {
    // Long names and folders are cut in the middle, where they differ least; the tooltip has
    // them whole.
    auto* l = new ElidingLabel(text, parent);
    l->setElideMode(Qt::ElideMiddle);
    l->setObjectName(name);
    l->setFont(labelFont());
    l->setGeometry(x, y, width, 20);
    return l;
}

} // namespace

FileInfoWindow::FileInfoWindow(Seams seams, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_seams(seams) {
    setObjectName(u"TFormFInfo"_s);
    addHelpKey(this, m_seams.help, HelpTopic::Documents);
    setWindowTitle(u"Datei-Info"_s);
    ScreenFit::apply(this, QSize(544, 126), ScreenFit::Sizing::Fixed);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    label(this, u"Label1"_s, u"Dateiname:"_s, 11, 8, 85);
    label(this, u"Label2"_s, u"Speicherort:"_s, 11, 38, 85);
    label(this, u"Label3"_s, u"Dateigrösse:"_s, 8, 68, 88);
    label(this, u"Label4"_s, u"Link:"_s, 11, 98, 85);
    LabelName = label(this, u"LabelName"_s, QString(), 98, 8, 440);
    LabelPfad = label(this, u"LabelPfad"_s, QString(), 98, 38, 440);
    LabelSize = label(this, u"LabelSize"_s, QString(), 98, 68, 440);
    LabelLink = new ClickableLabel(QString(), this);
    LabelLink->setObjectName(u"LabelLink"_s);
    QFont link = labelFont();
    link.setUnderline(true);
    LabelLink->setFont(link);
    LabelLink->setGeometry(98, 98, 440, 20);
    LabelLink->setElideMode(Qt::ElideMiddle);
    QPalette blue = LabelLink->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LabelLink->setPalette(blue);
    for (QLabel* value : {LabelName, LabelPfad, LabelSize, static_cast<QLabel*>(LabelLink)})
        value->setTextInteractionFlags(Qt::NoTextInteraction);

    connect(LabelLink, &ClickableLabel::clicked, this, &FileInfoWindow::openLink);
}

void FileInfoWindow::showModal(const QString& path) {
    const QFileInfo file(path);
    LabelName->setText(DocumentIndex::fileNamePart(path));
    LabelPfad->setText(DocumentIndex::folderPart(path));
    LabelSize->setText(DocumentIndex::sizeText(file.exists() ? file.size() : -1));
    LabelLink->setText(path);
    exec();
}

void FileInfoWindow::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void FileInfoWindow::openLink() {
    const QString path = LabelLink->text();
    if (QFileInfo(path).isFile())
        m_seams.desktop.openUrl(QUrl::fromLocalFile(path));
    else
        m_seams.dialogs.message(this, u"Kalvenor"_s, u"Datei nicht gefunden!"_s,
                                MessageIcon::Warning);
    accept();
}
