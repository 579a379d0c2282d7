// The action table: every fixed command once, with its id as data, the
// window shortcut context, the ellipsis on dialog commands, its keys and
// its bold face; replaced slots, the dock tables and the window's own
// shortcut set.

#include "appwindowfixture.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTableWidget>

namespace actions_test {

namespace {

using apptest::AppWindowTest;

// The one-character ellipsis, U+2026. Command texts must use it, since the first test rejects a
// text with three full stops.
const QChar Ellipsis(0x2026);

// Looks at the last character only, so an ellipsis further inside the text does not count.
bool hasEllipsis(const QAction *a)
{
    return a->text().endsWith(Ellipsis);
}

TEST_F(AppWindowTest, FixedActionsAreOneEachWithTheirIdAndWindowContext)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    const QList<int> ids = RMainWindow::fixedActionIds();
    EXPECT_EQ(ids.size(), 214);
    const QSet<int> unique(ids.begin(), ids.end());
    // The set drops duplicates, so equal sizes mean that no id is listed twice.
    EXPECT_EQ(unique.size(), ids.size());

    // Collects the pointers behind the ids. Two ids that shared one QAction would leave this set
    // smaller than the id list, which the comparison after the loop catches.
    QSet<QAction *> objects;
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE((id >= 1 && id <= 502) || id == 800);
        QAction *a = w->action(id);
        ASSERT_NE(a, nullptr);
        objects.insert(a);
        // The id has to be readable from the action itself: the dock table test below identifies
        // the actions it finds by this number alone.
        EXPECT_EQ(a->data().toInt(), id);
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
        EXPECT_FALSE(a->isCheckable());
        EXPECT_TRUE(a->icon().isNull());
        // As children of the window the actions are destroyed with it.
        EXPECT_EQ(a->parent(), w);
        EXPECT_FALSE(a->text().isEmpty());
        EXPECT_FALSE(a->text().contains(QStringLiteral("...")));
        // Disconnecting succeeds only for a connection that exists.
        EXPECT_TRUE(QObject::disconnect(a, &QAction::triggered, w,
                                        &RMainWindow::processMenuAction));
    }
    // The loop has removed the connections it tested, so from here on triggering one of these
    // actions no longer reaches processMenuAction on this window.
    EXPECT_EQ(objects.size(), ids.size());

    // The recent-file block exists from the start, empty until its menu
    // opens; the other dynamic blocks are made by their menus.
    for (int id = RMainWindow::RecentFileBase; id < RMainWindow::RecentFileBase + 20; ++id) {
        SCOPED_TRACE(id);
        ASSERT_NE(w->action(id), nullptr);
        EXPECT_TRUE(w->action(id)->text().isEmpty());
        EXPECT_EQ(w->action(id)->data().toInt(), id);
    }
    // 432 and 440 lie within the 1 to 502 that the loop above allows, yet have no action: the
    // range has gaps, and a caller must expect null for an id in one.
    for (int id : {432, 440, 510, 539, 620, 700, 750, 801, 849, 899})
        EXPECT_EQ(w->action(id), nullptr) << id;
    // A lookup below or past the table answers null. ActionCount is itself no valid id;
    // createAction refuses it too.
    EXPECT_EQ(w->action(-1), nullptr);
    EXPECT_EQ(w->action(RMainWindow::ActionCount), nullptr);
}

TEST_F(AppWindowTest, DialogCommandsEndInTheEllipsisCharacter)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    struct Case
    {
        int id;
        const char *text; // without the ellipsis
        bool dialog;
    };
    // Texts are compared with their ampersands, which mark the mnemonic and are part of what
    // text() returns. Ids 125 and 154 share a text just as the "Properties" actions do, so a text
    // cannot serve as a key.
    const Case cases[] = {
        {1, "&New", true},
        {2, "&Open", true},
        {3, "&Close", false},
        {5, "Save Canvas As", true},
        {10, "Exit", false},
        {23, "Delete", false},
        {39, "Convert to HUXCF6", true},
        {51, "Station Filter", true},
        {56, "Properties", true},
        {61, "Properties", true},
        {57, "Window Layout", false},
        {58, "Save View", false},
        {62, "Save View As", true},
        {125, "HUX Collection", true},
        {154, "HUX Collection", true},
        {130, "WHP Bottle (exchange format)", true},
        {201, "User's Guide", false},
        {241, "&Annotation", false},
        {251, "&GOB File", true},
        {261, "Properties", true},
        {264, "Delete Object", false},
        {292, "Define Section", false},
        {293, "Load Section", true},
        {346, "Accession Number", true},
        {380, "Properties", true},
        {418, "Palette Editor", false},
        {419, "Redraw", false},
        {800, "Undo All Changes", false},
        {502, "Reload View", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QAction *a = w->action(c.id);
        ASSERT_NE(a, nullptr);
        // Id 1 gives "&New" followed by U+2026, id 3 plain "&Close". The whole text is compared,
        // so a stray blank before the ellipsis would fail.
        const QString expected
            = QString::fromUtf8(c.text) + (c.dialog ? QString(Ellipsis) : QString());
        EXPECT_EQ(a->text(), expected);
        EXPECT_EQ(hasEllipsis(a), c.dialog);
    }
    // The four "Properties" actions are told apart by id only.
    EXPECT_EQ(w->action(56)->text(), w->action(61)->text());
    EXPECT_NE(w->action(56), w->action(61));
}

// Compares complete key lists, order included, because the first key has a special part: it is the
// one shortcut() returns.
TEST_F(AppWindowTest, ShortcutsInTheirOrder)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    using K = QKeySequence;
    const QKeySequence altP(Qt::ALT | Qt::Key_P);
    const QKeySequence ctrlAltP(Qt::CTRL | Qt::ALT | Qt::Key_P);
    const QKeySequence ctrlF(Qt::CTRL | Qt::Key_F);
    // Qt tells the keypad's Enter from the main keyboard's Return, so a command that answers to
    // both has to list both.
    const QKeySequence enter(Qt::Key_Enter);
    const QKeySequence ret(Qt::Key_Return);
    const QKeySequence backspace(Qt::Key_Backspace);
    // A standard key brings every key the platform binds to it.
    const auto standard = [](K::StandardKey key) { return K::keyBindings(key); };
    // Appends the lists in order and keeps the first occurrence of a key. For 264 that is the
    // platform's Delete keys, then Backspace; where the platform already binds Backspace to
    // Delete, it is not added a second time.
    const auto join = [](std::initializer_list<QList<QKeySequence>> parts) {
        QList<QKeySequence> keys;
        for (const QList<QKeySequence> &part : parts)
            for (const QKeySequence &key : part)
                if (!keys.contains(key))
                    keys << key;
        return keys;
    };
    // Standard keys are asked from Qt at run time because they differ between platforms. An id
    // missing here is expected to have no key, and a list that is here must not be empty, as
    // first() is called on it below.
    const QMap<int, QList<QKeySequence>> expected = {
        {1, standard(K::New)},
        {2, standard(K::Open)},
        {3, standard(K::Close)},
        {5, standard(K::Save)},
        {51, {K(Qt::ALT | Qt::Key_S)}},
        {52, {K(Qt::SHIFT | Qt::Key_S)}},
        {54, {K(Qt::ALT | Qt::Key_D)}},
        {56, {altP, ctrlAltP}},
        {57, {K(Qt::ALT | Qt::Key_W)}},
        {59, {K(Qt::SHIFT | Qt::Key_L)}},
        {61, {altP, ctrlAltP}},
        {79, {K(Qt::Key_F8)}},
        {82, {K(Qt::Key_F9)}},
        {84, {K(Qt::Key_F10)}},
        {88, {K(Qt::Key_F11)}},
        {91, {K(Qt::Key_F12)}},
        {201, standard(K::HelpContents)},
        {221, {K(Qt::Key_Plus), enter, ret}},
        {222, join({{K(Qt::Key_Minus)}, standard(K::Delete), {backspace}})},
        {241, {K(Qt::CTRL | Qt::Key_A)}},
        {261, {altP, ctrlAltP}},
        {263, standard(K::Copy)},
        {264, join({standard(K::Delete), {backspace}})},
        {330, {K(Qt::Key_X)}},
        {331, {K(Qt::Key_Y)}},
        {332, {K(Qt::Key_Z)}},
        {338, {ctrlF}},
        {341, {ctrlF}},
        {342, {K(Qt::CTRL | Qt::Key_R)}},
        {343, join({standard(K::Delete), {backspace}})},
        {346, {K(Qt::Key_Period)}},
        {350, {K(Qt::Key_NumberSign)}},
        {356, {ctrlF}},
        {357, standard(K::ZoomOut)},
        {358, standard(K::ZoomIn)},
        {366, {enter, ret}},
        {367, {K(Qt::Key_Escape)}},
        {380, {altP, ctrlAltP}},
        {382, standard(K::Copy)},
        {389, {K(Qt::SHIFT | Qt::Key_E)}},
        {390, {K(Qt::SHIFT | Qt::Key_E)}},
        {414, {K(Qt::Key_F4)}},
        {419, {K(Qt::Key_F5)}},
        {800, {K(Qt::ALT | Qt::Key_Z)}},
    };
    for (int id : RMainWindow::fixedActionIds()) {
        SCOPED_TRACE(id);
        const QList<QKeySequence> keys = w->action(id)->shortcuts();
        if (expected.contains(id)) {
            EXPECT_EQ(keys, expected.value(id));
            // For 56 this is Alt+P; Ctrl+Alt+P is only the alternative.
            EXPECT_EQ(w->action(id)->shortcut(), expected.value(id).first());
        } else {
            // An action without a key may report an empty list or a list with one empty sequence;
            // both count as none.
            EXPECT_TRUE(keys.isEmpty() || (keys.size() == 1 && keys.first().isEmpty()));
        }
    }
}

TEST_F(AppWindowTest, TenActionsAreBold)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    // Checked in both directions: the ten ids must be bold and the other 204 of the 214 fixed ones
    // must not, so making another command bold means adding it here.
    const QSet<int> bold = {380, 294, 59, 224, 414, 261, 61, 56, 800, 185};
    for (int id : RMainWindow::fixedActionIds())
        EXPECT_EQ(w->action(id)->font().bold(), bold.contains(id)) << id;
}

TEST_F(AppWindowTest, ReplacingAnActionDeletesTheOldOne)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    // A QPointer becomes null when its object is destroyed, so the deletion can be observed
    // without touching a dangling pointer.
    QPointer<QAction> old = w->action(21);
    QMenu *collection = w->menu(1);
    ASSERT_NE(collection, nullptr);
    // The old action has to be in the menu beforehand, otherwise the check after the replacement
    // would show nothing.
    ASSERT_TRUE(collection->actions().contains(old.data()));

    QAction *fresh = w->createAction(21, QStringLiteral("Copy again"), QStringLiteral("Tip."));
    ASSERT_NE(fresh, nullptr);
    // No event loop runs in this test between the call and this check, so the old action must be
    // gone as soon as createAction returns. Pointers to it kept elsewhere are invalid from then
    // on.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(w->action(21), fresh);
    EXPECT_EQ(fresh->data().toInt(), 21);
    EXPECT_EQ(fresh->statusTip(), QStringLiteral("Tip."));
    // Destroying an action takes it out of its menu, and the replacement does not inherit the
    // place. Code that replaces a slot must add the new action to the menus itself.
    EXPECT_FALSE(collection->actions().contains(fresh));
    EXPECT_EQ(w->createAction(RMainWindow::ActionCount, QString(), QString()), nullptr);
}

TEST_F(AppWindowTest, DockTablesAndTheWindowHoldTheirActionsOnce)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    struct Case
    {
        // A member function pointer lets one loop run the three adders.
        void (RMainWindow::*add)(QWidget *);
        QList<int> ids;
    };
    const Case cases[] = {
        {&RMainWindow::addStationDockActions, {51, 371, 389, 61, 420}},
        {&RMainWindow::addSampleDockActions, {54, 370, 390, 398, 397, 392, 393, 402, 56, 421}},
        {&RMainWindow::addIsosurfaceDockActions, {52, 64, 65, 55}},
    };
    for (const Case &c : cases) {
        QTableWidget table;
        // The last action is put in before the adder runs. QWidget::addAction moves an action the
        // widget already holds to the end, so finding it still in front shows that the adder skips
        // what is present. The second call must change nothing, and a null table must be accepted.
        table.addAction(w->action(c.ids.last()));
        (w->*c.add)(&table);
        (w->*c.add)(&table);
        (w->*c.add)(nullptr);
        QList<int> held;
        for (const QAction *a : table.actions())
            held << a->data().toInt();
        QList<int> expected = c.ids;
        // The action added beforehand comes first: {51, 371, 389, 61, 420} is expected as {420,
        // 51, 371, 389, 61}.
        expected.move(expected.size() - 1, 0);
        EXPECT_EQ(held, expected);
    }

    // The window's own set holds the keys that work with every menu closed;
    // 3D View only when Depthcube is installed, which it is not here.
    QSet<int> own;
    // Collected as a set, so this part checks membership only, not order or repetition.
    for (const QAction *a : w->actions())
        own.insert(a->data().toInt());
    for (int id : {419, 5, 221, 222, 264, 343, 366, 367, 800, 79, 97, 98, 99, 261, 274, 65})
        EXPECT_TRUE(own.contains(id)) << id;
    // 1, 2 and 201 do have shortcuts, as the table in ShortcutsInTheirOrder shows, but the window
    // does not hold these actions itself.
    for (int id : {162, 1, 2, 10, 201})
        EXPECT_FALSE(own.contains(id)) << id;
}

} // namespace

} // namespace actions_test
