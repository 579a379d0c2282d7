// The search box: its previous and next buttons appear only for two or more
// matches of a non-empty text, and clearing reports the empty text once.

#include "rsearchbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rsearchbox_test {

namespace {

TEST(SearchBox, SteppingButtonsOnlyForSeveralMatches)
{
    struct Case
    {
        const char *text;
        int matches;
        bool stepping;
    };
    // The first case has matches but no text, the others text with a growing count. The buttons
    // change between 1 and 2 matches.
    const Case cases[] = {{"", 5, false}, {"a", 0, false}, {"a", 1, false}, {"a", 2, true}, {"a", 5, true}};
    // One box goes through all cases, so the buttons must also follow a change of the count while
    // the text stays "a".
    RSearchBox box;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.matches));
        box.lineEdit()->setText(QString::fromLatin1(c.text));
        box.setMatchCount(c.matches);
        // isHidden() is asked because the box itself is never shown: isVisible() would be false
        // for its buttons in every case.
        EXPECT_EQ(!box.nextButton()->isHidden(), c.stepping);
        EXPECT_EQ(!box.previousButton()->isHidden(), c.stepping);
    }
}

TEST(SearchBox, ReportsTextClicksAndOneClearing)
{
    RSearchBox box;
    // The spies are set up before the first text, or its signal would not be counted.
    QSignalSpy texts(&box, &RSearchBox::searchTextChanged);
    QSignalSpy next(&box, &RSearchBox::nextMatchClicked);
    QSignalSpy previous(&box, &RSearchBox::previousMatchClicked);
    box.lineEdit()->setText(QStringLiteral("sal"));
    box.setMatchCount(3);
    box.nextButton()->click();
    box.previousButton()->click();
    box.previousButton()->click();
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(previous.count(), 2);
    box.clearClicked();
    // One report for "sal" and one for the clearing; the count and the clicks add none. An
    // assertion, because both entries are read below.
    ASSERT_EQ(texts.count(), 2);
    EXPECT_EQ(texts.at(0).at(0).toString(), QStringLiteral("sal"));
    EXPECT_EQ(texts.at(1).at(0).toString(), QString());
    EXPECT_EQ(box.text(), QString());
}

} // namespace

} // namespace rsearchbox_test
