#include "app/MainWindowControls.h"
#include "model/FieldCaptions.h"

#include "widgets/BarButton.h"
#include "widgets/ClickableLabel.h"
#include "widgets/LazyIcon.h"
#include "widgets/StatusPanels.h"
#include "widgets/WindowKey.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct FieldPlace {
    ContractField field;
    const char16_t* name;
    bool captionAbove; // false: a clickable label stands above the field instead
    int left, top, width;
};

// In tab order.
constexpr FieldPlace kFields[] = {
    {ContractField::ContractType, u"EditProg", true, 138, 68, 300},
    {ContractField::StartDate, u"EditStart", true, 138, 109, 145},
    {ContractField::EndDate, u"EditVEnde", true, 293, 109, 145},
    {ContractField::CancelDate, u"EditEnde", true, 138, 149, 145},
    {ContractField::NoticeDays, u"EditTage", false, 293, 149, 145},
    {ContractField::ContractNo, u"EditOwner", true, 138, 189, 300},
    {ContractField::YearlyCost, u"EditOwnerNr", true, 138, 229, 145},
    {ContractField::Company, u"EditName", true, 138, 269, 300},
    {ContractField::Email, u"EditEmail", true, 138, 309, 300},
    {ContractField::Web, u"EditWeb", true, 138, 349, 300},
    {ContractField::Street, u"EditStrasse", true, 138, 389, 300},
    {ContractField::PostCode, u"EditPlz", true, 170, 429, 55},
    {ContractField::Country, u"EditLand", true, 138, 429, 30},
    {ContractField::City, u"EditCity", true, 228, 429, 210},
    {ContractField::Phone, u"EditTel", true, 138, 469, 300},
    {ContractField::Fax, u"EditFax", true, 138, 509, 300},
    {ContractField::ExtraInfo, u"EditZStand", false, 289, 229, 149},
};

constexpr int kEditHeight = 22;
constexpr int kCaptionOffset = 18;
constexpr int kToolTop = 0;
constexpr int kToolHeight = 29;
constexpr int kToolWidth = 32;
constexpr int kFirstToolLeft = 150;
constexpr int kSmallButtonLeft = 440;
constexpr int kSmallButtonSize = 22;

QString str(const char16_t* text) {
    return QString::fromUtf16(text);
}

QToolButton* toolButton(QWidget* window, int index, const QString& name, const QString& hint,
                        QStyle::StandardPixmap icon) {
    return ::toolButton(
        window, name, hint, lazyStandardIcon(window->style(), icon),
        QRect(kFirstToolLeft + index * kToolWidth, kToolTop, kToolWidth, kToolHeight), 22,
        ButtonFocus::None);
}

QToolButton* smallButton(QWidget* window, const QString& name, const QString& hint,
                         const QString& glyph, int top) {
    return textButton(window, name, glyph, hint,
                      {kSmallButtonLeft, top, kSmallButtonSize, kSmallButtonSize},
                      ButtonFocus::None);
}

// Three bars, the usual sign of a menu.
QIcon menuIcon() {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int y : {6, 11, 16})
        painter.drawLine(4, y, 18, y);
    return QIcon(pixmap);
}

QAction* menuAction(QMenu* menu, const QString& text, const QString& name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}

QAction* windowKey(QWidget* window, const QString& name, const QKeySequence& key) {
    QAction* action = addWindowKey(window, key);
    action->setObjectName(name);
    return action;
}

} // namespace

int MainWindowControls::clientHeight() const {
    return kClientHeight + m_statusBar->ownRowHeight();
}

QString MainWindowControls::editName(ContractField field) {
    for (const FieldPlace& place : kFields) {
        if (place.field == field)
            return str(place.name);
    }
    return {};
}

MainWindowControls::MainWindowControls(QWidget* window) {
    QFont fieldFont(u"Tahoma"_s, 10);
    QWidget* previous = nullptr;
    for (const FieldPlace& place : kFields) {
        auto* edit = new QLineEdit(window);
        edit->setObjectName(str(place.name));
        edit->setFont(fieldFont);
        // Qt cuts text beyond 32,767 characters; a stored field must come back whole on saving.
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setGeometry(place.left, place.top, place.width, kEditHeight);
        if (place.captionAbove) {
            auto* caption = new QLabel(fieldCaption(place.field), window);
            caption->setObjectName(str(place.name) + u"Caption"_s);
            caption->move(place.left, place.top - kCaptionOffset);
            caption->adjustSize();
        }
        edits[static_cast<int>(place.field)] = edit;
        if (previous)
            QWidget::setTabOrder(previous, edit);
        previous = edit;
    }
    edit(ContractField::ExtraInfo)->setToolTip(u"Beschriftung anpassen"_s);

    // Takes the focus at start, so that no field has it; it has no height and no action.
    m_focusSink = new QPushButton(window);
    m_focusSink->setObjectName(u"Button1"_s);
    m_focusSink->setGeometry(0, kClientHeight + 10, 75, 0);
    QWidget::setTabOrder(edit(ContractField::Fax), m_focusSink);
    QWidget::setTabOrder(m_focusSink, edit(ContractField::ExtraInfo));

    const QString labelHint = u"Beschriftung dieses Feldes anpassen"_s;
    LabelFrist = new ClickableLabel(fieldCaption(ContractField::NoticeDays), window);
    LabelFrist->setObjectName(u"LabelFrist"_s);
    LabelFrist->setToolTip(labelHint);
    LabelFrist->move(293, 130);
    LabelFrist->adjustSize();
    LabelZusatz = new ClickableLabel(u"Zusatzinfo"_s, window);
    LabelZusatz->setObjectName(u"LabelZusatz"_s);
    LabelZusatz->setToolTip(labelHint);
    LabelZusatz->setGeometry(291, 210, 147, 18);
    LabelZusatz->setElideMode(Qt::ElideRight); // a long caption shows whole in the tooltip

    m_firstButton = toolButton(window, 0, u"ButtonFirst"_s, u"Erster Datensatz"_s,
                               QStyle::SP_MediaSkipBackward);
    m_previousButton = toolButton(window, 1, u"ButtonBack"_s, u"Vorheriger Datensatz"_s,
                                  QStyle::SP_MediaSeekBackward);
    m_nextButton = toolButton(window, 2, u"ButtonNext"_s, u"Nächster Datensatz"_s,
                              QStyle::SP_MediaSeekForward);
    m_lastButton =
        toolButton(window, 3, u"ButtonLast"_s, u"Letzter Datensatz"_s, QStyle::SP_MediaSkipForward);
    m_contractListButton = toolButton(window, 4, u"ToolButton2"_s, u"Vertragslisste"_s,
                                      QStyle::SP_FileDialogDetailedView);
    ButtonSave =
        toolButton(window, 5, u"ButtonSave"_s, u"Speichern"_s, QStyle::SP_DialogSaveButton);
    ButtonClear =
        toolButton(window, 6, u"ButtonClear"_s, u"Neuer Datensatz"_s, QStyle::SP_FileIcon);
    ToolButtonDel =
        toolButton(window, 7, u"ToolButtonDel"_s, u"Datensatz löschen"_s, QStyle::SP_TrashIcon);
    m_menuButton = toolButton(window, 8, u"ToolButton1"_s, u"Menü"_s, QStyle::SP_CustomBase);
    m_menuButton->setIcon(menuIcon());

    ButtonVertrag =
        smallButton(window, u"ButtonVertrag"_s, u"Vertragsart aus der Liste wählen"_s, u"▼"_s, 68);
    ButtonCalc = smallButton(window, u"ButtonCalc"_s, u"Vertrag verlängern"_s, u"+"_s, 109);
    m_recalcButton =
        smallButton(window, u"ButtonFrist"_s, u"Kündigungsfrist aktualisieren"_s, u"="_s, 149);
    m_recalcButton->hide();
    ButtonMail = smallButton(window, u"ButtonMail"_s, u"E-Mail erstellen"_s, u"@"_s, 309);
    ButtonWeb = smallButton(window, u"ButtonWeb"_s, u"Webseite öffnen"_s, u"⌂"_s, 349);

    PopupVertrag = new QMenu(window);
    PopupVertrag->setObjectName(u"PopupVertrag"_s);
    const std::pair<const char16_t*, const char16_t*> presets[] = {
        {u"MenuItemGas", u"Gasversorger"},
        {u"MenuItemStrom", u"Stromversorger"},
        {u"MenuItemHaft", u"Haftpflichtversicherung"},
        {u"MenuItemHaus", u"Hausratversicherung"},
        {u"MenuItemKfz", u"Kfzversicherung"},
        {u"MenuItemRecht", u"Rechtsschutzversicherung"},
        {u"MenuItemUnfall", u"Unfallversicherung"}};
    for (size_t i = 0; i < presetItems.size(); ++i) {
        if (i == 2)
            PopupVertrag->addSeparator();
        presetItems[i] = menuAction(PopupVertrag, str(presets[i].second), str(presets[i].first));
    }

    // "F2 = Rechner" stands whole whatever the font; the message panel takes the rest.
    const QString calculatorKey = u"F2 = Rechner"_s;
    const int calculatorWidth =
        std::max(85, window->fontMetrics().horizontalAdvance(calculatorKey) + 12);
    m_statusBar = new StatusPanels({{170, Qt::AlignHCenter, u"Datensatz:"_s},
                                    {40, Qt::AlignHCenter, u"0"_s},
                                    {50, Qt::AlignHCenter, u"von"_s},
                                    {70, Qt::AlignLeft, u"0"_s},
                                    {calculatorWidth, Qt::AlignLeft, calculatorKey},
                                    {0, Qt::AlignLeft, QString()}},
                                   window);
    m_statusBar->setObjectName(u"StatusBar1"_s);
    // The contract's state, the law's message and input problems stand whole on a row of their
    // own below the panels: two lines hold the longest of them at the window's width.
    m_statusBar->setLastOnOwnRow(kMessageLines);
    m_statusBar->setGeometry(0, kGradientTop + kGradientHeight, kClientWidth,
                             kClientHeight - kGradientTop - kGradientHeight +
                                 m_statusBar->ownRowHeight());

    m_mainMenu = new QMenu(window);
    m_mainMenu->setObjectName(u"PopupMenu1"_s);
    QMenu* lists = m_mainMenu->addMenu(u"Vertragsliste"_s);
    MenuAlle = menuAction(lists, u"Alle"_s, u"MenuAlle"_s);
    MenuKuendigung = menuAction(lists, u"Kündigung"_s, u"MenuKuendigung"_s);
    m_mainMenu->addSeparator();
    MenuDokumente = menuAction(m_mainMenu, u"Dokumente"_s, u"MenuDokumente"_s);
    m_mainMenu->addSeparator();
    // The menu only shows the keys; the window serves them (Ctrl+F does a little more than the
    // entry).
    MenuSuchen = menuAction(m_mainMenu, u"Suchen\tStrg+F"_s, u"MenuSuchen"_s);
    MenuWeitersuchen = menuAction(m_mainMenu, u"Weitersuchen\tF3"_s, u"MenuWeitersuchen"_s);
    m_mainMenu->addSeparator();
    MenuEnergiekosten = menuAction(m_mainMenu, u"Energiekosten..."_s, u"MenuEnergiekosten"_s);
    MenuExtras = m_mainMenu->addMenu(u"Extras"_s);
    MenuExtras->setObjectName(u"MenuExtras"_s);
    MenuErinnerungen = menuAction(MenuExtras, u"Erinnerungen..."_s, u"MenuErinnerungen"_s);
    MenuKalender = menuAction(MenuExtras, u"Kalender exportieren..."_s, u"MenuKalender"_s);
    MenuKuendigungSchreiben =
        menuAction(MenuExtras, u"Kündigung schreiben..."_s, u"MenuKuendigungSchreiben"_s);
    MenuVertragsakte = menuAction(MenuExtras, u"Vertragsakte..."_s, u"MenuVertragsakte"_s);
    MenuKosten = menuAction(MenuExtras, u"Kostenübersicht..."_s, u"MenuKosten"_s);
    MenuBeendet = menuAction(MenuExtras, u"Beendete Verträge..."_s, u"MenuBeendet"_s);
    MenuCsvExport = menuAction(MenuExtras, u"Als CSV exportieren..."_s, u"MenuCsvExport"_s);
    MenuCsvImport = menuAction(MenuExtras, u"CSV importieren..."_s, u"MenuCsvImport"_s);
    MenuKontoauszug = menuAction(MenuExtras, u"Kontoauszug einlesen..."_s, u"MenuKontoauszug"_s);
    m_mainMenu->addSeparator();
    MenuEinstellungen = menuAction(m_mainMenu, u"Einstellungen"_s, u"MenuEinstellungen"_s);
    m_mainMenu->addSeparator();
    MenuHilfe = menuAction(m_mainMenu, u"Hilfe"_s, u"MenuHilfe"_s);
    MenuInfo = menuAction(m_mainMenu, u"Info..."_s, u"MenuInfo"_s);
    m_mainMenu->addSeparator();
    MenuBeenden = menuAction(m_mainMenu, u"Beenden"_s, u"MenuBeenden"_s);

    KeySearch = windowKey(window, u"KeySearch"_s, QKeySequence(Qt::CTRL | Qt::Key_F));
    KeySearchNext = windowKey(window, u"KeySearchNext"_s, QKeySequence(Qt::Key_F3));
    KeyHelp = windowKey(window, u"KeyHelp"_s, QKeySequence(Qt::Key_F1));
    KeyCalculator = windowKey(window, u"KeyCalculator"_s, QKeySequence(Qt::Key_F2));
    KeyMenu = windowKey(window, u"KeyMenu"_s, QKeySequence(Qt::Key_F10));
    KeySave = windowKey(window, u"KeySave"_s, QKeySequence(Qt::CTRL | Qt::Key_S));
}
