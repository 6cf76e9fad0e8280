#include "platform/QtDialogs.h"

#include "support/ModalAnswer.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// A message names files and companies as they are: a name that looks like HTML is shown as
// its characters, in every kind of box.
struct BoxCase {
    const char* kind;
    std::function<void(QtDialogs&, const QString&)> open;
};

void PrintTo(const BoxCase& box, std::ostream* out) {
    *out << box.kind;
}

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, ShowMarkupFromTheDataAsText) {
    const QString text = u"Die Datei „<img src=\"x.png\" width=300 height=300>.pdf“ fehlt."_s;
    QString shown;
    whenModalShown<QMessageBox>([&shown](QMessageBox* box) {
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().contains(u"Datei"_s) && label->textFormat() == Qt::PlainText)
                shown = label->text();
        }
        box->button(box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok)->click();
    });
    QtDialogs dialogs;
    GetParam().open(dialogs, text);
    ModalAnswers::expectNonePending();
    EXPECT_EQ(shown, text) << GetParam().kind;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MessageBoxes,
    ::testing::Values(BoxCase{"message",
                              [](QtDialogs& d, const QString& t) {
                                  d.message(nullptr, u"Kalvenor"_s, t, MessageIcon::Warning);
                              }},
                      BoxCase{"question",
                              [](QtDialogs& d, const QString& t) {
                                  d.askYesNo(nullptr, u"Kalvenor"_s, t);
                              }},
                      BoxCase{"question with a safe answer", [](QtDialogs& d, const QString& t) {
                                  d.askWithSafeAnswer(nullptr, u"Kalvenor"_s, t, false);
                              }}));

} // namespace
