#pragma once

class QWidget;

// The pages of the program's help. The numbers are the help's context numbers of old.
enum class HelpTopic {
    MainWindow = 0,
    Login = 6,
    Backup = 20,
    ContractList = 60,
    Reminders = 70,
    Costs = 80,
    Tables = 90,
    Letter = 100,
    Dossier = 110,
    Law = 120,
    // The sections of the windows that have no page of their own.
    Documents = 130,
    Settings = 140,
    WebLogins = 150,
    About = 160,
    Sender = 170,
    EndedContracts = 180,
    CourseEvent = 190,
    PriceLetter = 200,
    BackupHistory = 210,
    Restore = 220,
    NoticePeriod = 230,
    Term = 240,
    Statement = 250,
};

// Shows the program's help at a topic.
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // `asker` is the window that asked; it stays usable while the help is shown.
    virtual void ShowHelpTopic(HelpTopic topic, QWidget* asker) = 0;
};
