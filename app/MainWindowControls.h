#pragma once

#include "model/ContractRecord.h"

#include <QString>

#include <array>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class ClickableLabel;
class StatusPanels;

// The controls of the main window, placed at their fixed positions on the 480 × 589 client area
// (and the status area's message row below it).
struct MainWindowControls {
    explicit MainWindowControls(QWidget* window);

    QLineEdit* edit(ContractField field) const { return edits[static_cast<int>(field)]; }
    // The object name of a field's edit, as automation finds it.
    static QString editName(ContractField field);

    // The 17 edit fields by record position 0 to 16.
    std::array<QLineEdit*, 17> edits{};
    ClickableLabel* LabelFrist;
    ClickableLabel* LabelZusatz;
    QPushButton* m_focusSink; // Button1

    QToolButton* m_firstButton;        // ButtonFirst
    QToolButton* m_previousButton;     // ButtonBack
    QToolButton* m_nextButton;         // ButtonNext
    QToolButton* m_lastButton;         // ButtonLast
    QToolButton* m_contractListButton; // ToolButton2
    QToolButton* ButtonSave;
    QToolButton* ButtonClear;
    QToolButton* ToolButtonDel;
    QToolButton* m_menuButton; // ToolButton1

    QToolButton* ButtonVertrag;
    QToolButton* ButtonCalc;
    QToolButton* m_recalcButton; // ButtonFrist
    QToolButton* ButtonMail;
    QToolButton* ButtonWeb;

    QMenu* PopupVertrag;
    std::array<QAction*, 7> presetItems{}; // MenuItemGas … MenuItemUnfall
    StatusPanels* m_statusBar;             // StatusBar1

    QMenu* m_mainMenu; // PopupMenu1
    QAction* MenuAlle;
    QAction* MenuKuendigung;
    QAction* MenuDokumente;
    QAction* MenuSuchen;
    QAction* MenuWeitersuchen;
    QAction* MenuEnergiekosten;
    QMenu* MenuExtras;
    QAction* MenuErinnerungen;
    QAction* MenuKalender;
    QAction* MenuKuendigungSchreiben;
    QAction* MenuVertragsakte;
    QAction* MenuKosten;
    QAction* MenuBeendet;
    QAction* MenuCsvExport;
    QAction* MenuCsvImport;
    QAction* MenuKontoauszug;
    QAction* MenuEinstellungen;
    QAction* MenuHilfe;
    QAction* MenuInfo;
    QAction* MenuBeenden;
    // Keys the window serves itself, before the focused field sees them.
    QAction* KeySearch;     // Ctrl+F
    QAction* KeySearchNext; // F3
    QAction* KeyHelp;       // F1
    QAction* KeyCalculator; // F2
    QAction* KeyMenu;       // F10: the ≡ menu, the way to every other window
    QAction* KeySave;       // Ctrl+S

    static constexpr int kClientWidth = 480;
    static constexpr int kClientHeight = 589;
    // The client area's height with the message row below the status panels.
    int clientHeight() const;
    static constexpr int kMessageLines = 2;
    // The gradient area right of the picture strip.
    static constexpr int kGradientLeft = 120;
    static constexpr int kGradientTop = 29;
    static constexpr int kGradientWidth = 360;
    static constexpr int kGradientHeight = 535;
};

// Status bar panels of the main window.
namespace MainStatus {
constexpr int Position = 1;
constexpr int Count = 3;
// Messages about the data, one at a time, on a row of their own.
constexpr int Message = 5;
} // namespace MainStatus
