// The change history of a view: recording, undo and redo with their labels
// and restored states, the limit of the undo list, the origin flag that
// decides the modified mark, and the saved-file path.

#include "rviewhistory.h"

#include "viewfixture.h"

#include "rview.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace viewhistory_test {

namespace {

// A stand-in for a view: a number that every change raises, written into a
// one-element document by the state getter and read back on restore.
struct FakeView
{
    int state = 0;
    int getterCalls = 0;
    std::vector<std::pair<QStringList, QStringList>> notices;

    QDomDocument document()
    {
        ++getterCalls;
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("view"));
        root.setAttribute(QStringLiteral("state"), state);
        doc.appendChild(root);
        return doc;
    }

    static int stateOf(const QDomDocument &doc)
    {
        return doc.documentElement().attribute(QStringLiteral("state"), QStringLiteral("-1"))
            .toInt();
    }
};

class ViewHistory : public ::testing::Test
{
protected:
    void SetUp() override { reset(false); }

    void reset(bool truncated)
    {
        history = std::make_unique<RViewHistory>(
            [this]() { return view.document(); },
            [this](const QStringList &redo, const QStringList &undo) {
                view.notices.emplace_back(redo, undo);
            },
            truncated);
    }

    // A change of the view, recorded as the view's operations record them.
    void change(const QString &label)
    {
        ++view.state;
        history->push(label);
    }

    // What the view reads back after a move.
    int restoredState() const { return FakeView::stateOf(history->currentState()); }

    FakeView view;
    std::unique_ptr<RViewHistory> history;
};

TEST_F(ViewHistory, RecordingKeepsTheStateBeforeEachChangeAndEmptiesRedo)
{
    EXPECT_EQ(restoredState(), 0);
    change("A");
    change("B");
    change("C");
    EXPECT_EQ(history->undoLabels(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(restoredState(), 3);
    ASSERT_EQ(view.notices.size(), 3u);
    EXPECT_EQ(view.notices.back().second, QStringList({"A", "B", "C"}));
    EXPECT_TRUE(view.notices.back().first.isEmpty());

    ASSERT_TRUE(history->undo(1));
    EXPECT_EQ(history->redoCount(), 1);
    view.state = restoredState();
    change("D");
    EXPECT_EQ(history->redoCount(), 0);
    EXPECT_EQ(history->undoLabels(), QStringList({"A", "B", "D"}));
}

TEST_F(ViewHistory, UndoAndRedoMoveEntriesWithTheirOwnLabels)
{
    change("A");
    change("B");
    change("C");

    ASSERT_TRUE(history->undo(2));
    EXPECT_EQ(history->undoLabels(), QStringList({"A"}));
    // Oldest first: C was taken off first, so it stands first.
    EXPECT_EQ(history->redoLabels(), QStringList({"C", "B"}));
    EXPECT_EQ(restoredState(), 1);
    EXPECT_EQ(view.notices.back().first, QStringList({"C", "B"}));
    EXPECT_EQ(view.notices.back().second, QStringList({"A"}));

    ASSERT_TRUE(history->redo(1));
    EXPECT_EQ(history->undoLabels(), QStringList({"A", "B"}));
    EXPECT_EQ(history->redoLabels(), QStringList({"C"}));
    EXPECT_EQ(restoredState(), 2);

    ASSERT_TRUE(history->redo(1));
    EXPECT_EQ(restoredState(), 3);
    ASSERT_TRUE(history->undo(3));
    EXPECT_EQ(restoredState(), 0);
    EXPECT_EQ(history->redoLabels(), QStringList({"C", "B", "A"}));
    ASSERT_TRUE(history->redo(3));
    EXPECT_EQ(restoredState(), 3);
    EXPECT_EQ(history->undoLabels(), QStringList({"A", "B", "C"}));
    // Recording never re-asked the getter during the moves.
    EXPECT_EQ(view.getterCalls, 4);
}

TEST_F(ViewHistory, MovesBeyondTheRecordedStepsChangeNothingButNotify)
{
    change("A");
    change("B");
    struct Case
    {
        bool undo;
        int steps;
    };
    for (const Case c : {Case{true, 0}, Case{true, -1}, Case{true, 3}, Case{false, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.undo ? "undo " : "redo ") << c.steps);
        const size_t notices = view.notices.size();
        EXPECT_FALSE(c.undo ? history->undo(c.steps) : history->redo(c.steps));
        EXPECT_EQ(history->undoLabels(), QStringList({"A", "B"}));
        EXPECT_EQ(history->redoCount(), 0);
        EXPECT_EQ(restoredState(), 2);
        EXPECT_EQ(view.notices.size(), notices + 1);
    }
}

TEST_F(ViewHistory, TheUndoListKeepsTwentyEntriesAndThenNoLongerReachesTheOrigin)
{
    for (int i = 1; i <= 21; ++i)
        change(QStringLiteral("Change %1").arg(i));
    EXPECT_EQ(history->undoCount(), RViewHistory::MaxUndoEntries);
    EXPECT_TRUE(history->isTruncated());
    EXPECT_EQ(history->undoLabels().first(), "Change 2");
    EXPECT_EQ(history->undoLabels().last(), "Change 21");

    EXPECT_FALSE(history->undo(21));
    ASSERT_TRUE(history->undo(20));
    // The first change cannot be undone: the oldest state left is the one
    // after it, and the view stays marked modified.
    EXPECT_EQ(restoredState(), 1);
    EXPECT_EQ(history->undoCount(), 0);
    EXPECT_FALSE(history->isAtOrigin());
}

TEST_F(ViewHistory, TheOriginIsReachedOnlyByUndoingEveryChangeOfAnUntruncatedList)
{
    EXPECT_TRUE(history->isAtOrigin());
    change("A");
    change("B");
    change("C");
    EXPECT_FALSE(history->isAtOrigin());
    ASSERT_TRUE(history->undo(3));
    EXPECT_TRUE(history->isAtOrigin());
    ASSERT_TRUE(history->redo(1));
    EXPECT_FALSE(history->isAtOrigin());

    // A view that was changed while it was loaded starts away from its file.
    reset(true);
    EXPECT_FALSE(history->isAtOrigin());
    change("A");
    ASSERT_TRUE(history->undo(1));
    EXPECT_FALSE(history->isAtOrigin());
}

TEST(ViewHistoryWithoutState, RecordsNothingBeforeThereIsAState)
{
    RViewHistory empty;
    empty.push("A");
    EXPECT_EQ(empty.undoCount(), 0);
    EXPECT_FALSE(empty.undo(1));
    empty.notify(); // no notifier bound

    // A getter that cannot give a document leaves the history unset too.
    RViewHistory unset([]() { return QDomDocument(); }, nullptr, false);
    unset.push("A");
    EXPECT_EQ(unset.undoCount(), 0);
}

TEST(ViewDocumentPath, OtherSuffixesAreReplacedInTheSameFolder)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"/data/views/Atlantic.cfg", "/data/views/Atlantic.xview"},
        {"/data/views/Atlantic.xview", "/data/views/Atlantic.xview"},
        {"/data/views/Atlantic.XView", "/data/views/Atlantic.XView"},
        {"/data/views/Atlantic", "/data/views/Atlantic.xview"},
        {"/data/v1.2/Atlantic.2019.cfg", "/data/v1.2/Atlantic.2019.xview"},
        {"Atlantic.cfg", "Atlantic.xview"},
        {"/Atlantic.cfg", "/Atlantic.xview"},
        {"/data/views/", ""},
        {"/data/views/.cfg", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RViewHistory::viewDocumentPath(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out))
            << c.in;
}

// The view's side: what it records, the modified mark and the buttons.
class ViewChangeHistory : public viewstest::ViewFixture
{
};

TEST_F(ViewChangeHistory, RecordedChangesMarkTheViewAndUndoingAllClearsTheMark)
{
    const int buttons = host.buttonUpdates;
    view->recordChange(QStringLiteral("A"));
    view->recordChange(QStringLiteral("B"));
    view->recordChange(QStringLiteral("C"));
    EXPECT_TRUE(view->isModified());
    EXPECT_GT(host.buttonUpdates, buttons);
    EXPECT_EQ(host.undoLabels, QStringList({"A", "B", "C"}));

    view->undo(2);
    EXPECT_EQ(host.undoLabels, QStringList({"A"}));
    EXPECT_EQ(view->history()->redoLabels(), QStringList({"C", "B"}));
    EXPECT_TRUE(view->isModified());
    view->undo(1);
    EXPECT_FALSE(view->isModified());
    view->redo(1);
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(host.undoLabels, QStringList({"A"}));

    // More steps than there are change neither the lists nor the mark.
    view->undo(1);
    ASSERT_FALSE(view->isModified());
    view->redo(4);
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(view->history()->redoCount(), 3);
}

TEST_F(ViewChangeHistory, ResetStartsAnEmptyHistoryWithTheGivenOrigin)
{
    view->recordChange(QStringLiteral("A"));
    view->resetHistory(true);
    EXPECT_TRUE(host.undoLabels.isEmpty());
    EXPECT_EQ(view->history()->undoCount(), 0);
    EXPECT_TRUE(view->history()->isTruncated());
    view->recordChange(QStringLiteral("B"));
    view->undo(1);
    EXPECT_TRUE(view->isModified());
}

TEST_F(ViewChangeHistory, AFailedSaveKeepsPathHistoryAndMark)
{
    view->setViewFilePath(dir.filePath(QStringLiteral("Atlantic.xview")));
    view->recordChange(QStringLiteral("A"));
    const QString unwritable = dir.filePath(QStringLiteral("no such folder/Atlantic.cfg"));
    EXPECT_FALSE(view->save(unwritable, true));
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(view->viewFilePath(), dir.filePath(QStringLiteral("Atlantic.xview")));
    EXPECT_EQ(view->history()->undoLabels(), QStringList({"A"}));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no such folder"))).exists());
    EXPECT_FALSE(view->save(QString(), true));
    EXPECT_TRUE(view->isModified());
}

} // namespace

} // namespace viewhistory_test
