#pragma once

#include <QLocale>

// For a test of texts people read in the windows, which follow the desktop's locale: the test
// reads them as on a German desktop, whatever locale the test program runs under.
class GermanDesktop {
  public:
    GermanDesktop() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanDesktop() { QLocale::setDefault(m_before); }
    GermanDesktop(const GermanDesktop&) = delete;
    GermanDesktop& operator=(const GermanDesktop&) = delete;

  private:
    QLocale m_before;
};
