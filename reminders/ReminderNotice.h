#pragma once

#include "reminders/DueContracts.h"

#include <QString>

// The text of the desktop notification for the due contracts: the title with their count, the
// body with date, type and company of at most five of them, then how many more there are.
// '&', '<' and '>' are escaped: notification servers may read the body as markup.
struct ReminderNotice {
    static constexpr int kListed = 5;

    QString title;
    QString body;

    // `withoutDate` contracts lack a valid cancellation date: the body says how many, as the due
    // list shows them too. `followUps` are cancellations still without confirmation: the title
    // counts them beside the due contracts, the body names them after those.
    static ReminderNotice forContracts(const QList<Reminders::DueContract>& due,
                                       qsizetype withoutDate = 0,
                                       const QList<Reminders::DueContract>& followUps = {});
};
