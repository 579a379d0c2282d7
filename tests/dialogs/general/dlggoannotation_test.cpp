// The annotation dialog: exact positions, spin boxes that write only when
// moved, the refusal of an empty text, and owner and coordinate changes.

#include "gobjectfixture.h"

#include "dlggoannotation.h"
#include "rannotation.h"
#include "rview.h"
#include "rwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace gobjecttest {
namespace {

// QComboBox emits activated only for a user's choice, so setCurrentIndex alone would not reach a
// slot connected to it. The index is set first, so that a slot reading the box already finds the
// new item.
void choose(QComboBox *combo, int item)
{
    combo->setCurrentIndex(item);
    emit combo->activated(item);
}

// Lists the texts in box order, so one comparison covers the number of items, their wording and
// their sequence.
QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

using DlgGOAnnotationTest = GObjectFixture;

// Each table row opens a fresh dialog on its object, edits through the controls, accepts, and then
// checks the object itself. EXPECT_EQ on doubles is exact here, so a value that went through
// rounded display text and back would fail.
TEST_F(DlgGOAnnotationTest, EditsLandExactlyAndUntouchedValuesStay)
{
    // The page title holds 120 pt and 200 degrees, shown as 99 and 180.
    auto *title = firstAs<RAnnotation>(-1, RGObject::Annotation);
    // Window -1 is the page and window 0 the map, so the two objects differ in owner as well as in
    // values.
    auto *mapText = firstAs<RAnnotation>(0, RGObject::Annotation);
    ASSERT_TRUE(title && mapText);
    struct Case
    {
        const char *what;
        RAnnotation *object;
        // Taking a plain QDialog is enough, because the controls are looked up by type and object
        // name.
        std::function<void(QDialog *)> edit;
        std::function<void(const RAnnotation *)> check;
    };
    const Case cases[] = {
        {"text only: the out-of-range sizes stay", title,
         [](QDialog *d) { control<QLineEdit>(d, "LineEdit1")->setText(QStringLiteral("New")); },
         [](const RAnnotation *a) {
             EXPECT_EQ(a->text, QStringLiteral("New"));
             EXPECT_EQ(a->ptSize, 120.0);
             EXPECT_EQ(a->orientation, 200.0);
             // Six significant digits show 10.123456789 as 10.1235. Writing the shown text back
             // would change the stored value, even though only the annotation text was edited.
             EXPECT_EQ(a->x, 10.123456789) << "the position shown with six digits";
             EXPECT_EQ(a->y, 20.987654321);
         }},
        {"a typed position within a relative 1e-9 is no move", mapText,
         [](QDialog *d) {
             // The typed value differs from the stored one by 1e-10, a relative difference of
             // about 8e-13 and so far below 1e-9. The text edit beside it proves that accepting
             // did write something.
             control<QLineEdit>(d, "LEXPos")->setText(QStringLiteral("-123.4567890121"));
             control<QLineEdit>(d, "LineEdit1")->setText(QStringLiteral("Near"));
         },
         [](const RAnnotation *a) {
             EXPECT_EQ(a->text, QStringLiteral("Near"));
             EXPECT_EQ(a->x, -123.456789012);
             EXPECT_EQ(a->y, 45.678901234);
         }},
        {"a typed position beyond it moves", mapText,
         [](QDialog *d) {
             // Here the difference is about 9.9e-7, relatively 8e-9. That is above the 1e-9 limit,
             // so the typed number replaces the stored one, while y, not typed, keeps all its
             // digits.
             control<QLineEdit>(d, "LEXPos")->setText(QStringLiteral("-123.45679"));
         },
         [](const RAnnotation *a) {
             EXPECT_EQ(a->x, -123.45679);
             EXPECT_EQ(a->y, 45.678901234);
         }},
        {"spin boxes moved", mapText,
         [](QDialog *d) {
             // These two checks run before the move and pin what the boxes show for the stored
             // values. The 10.7 behind the shown 10 gives way only because the next lines really
             // change the box.
             EXPECT_EQ(control<QSpinBox>(d, "fontSize")->value(), 10) << "10.7 pt truncated";
             EXPECT_EQ(control<QSpinBox>(d, "orientationSP")->value(), 15);
             control<QSpinBox>(d, "fontSize")->setValue(11);
             control<QSpinBox>(d, "orientationSP")->setValue(-45);
         },
         [](const RAnnotation *a) {
             EXPECT_EQ(a->ptSize, 11.0);
             EXPECT_EQ(a->orientation, -45.0);
             EXPECT_EQ(a->frameLineType, 2) << "not shown, kept";
             EXPECT_EQ(a->labelIndex, 3);
         }},
        {"colours, frame and alignment", mapText,
         [](QDialog *d) {
             control<QComboBox>(d, "TextColor")->setCurrentIndex(7);
             // Item 0 of the background and frame width boxes is stored as -1, whereas text colour
             // item 7 is stored as 7. Item and stored value are therefore not interchangeable
             // across the boxes.
             control<QComboBox>(d, "BackgroundColor")->setCurrentIndex(0);
             control<QComboBox>(d, "FrameWidth")->setCurrentIndex(0);
             control<QComboBox>(d, "CBXAlign")->setCurrentIndex(0);
             control<QComboBox>(d, "CBYAlign")->setCurrentIndex(2);
         },
         [](const RAnnotation *a) {
             EXPECT_EQ(a->textColor, 7);
             EXPECT_EQ(a->bckgrdColor, -1);
             EXPECT_EQ(a->frameColor, 5);
             EXPECT_EQ(a->frameWidth, -1);
             // Both alignment boxes end up in one code: item 0 for x and item 2 for y give 6.
             EXPECT_EQ(a->alignment.code(), 6) << "left/top";
             EXPECT_EQ(a->ptSize, 11.0) << "as the case before left it";
         }},
        {"unreadable position text keeps the position", mapText,
         [](QDialog *d) {
             control<QLineEdit>(d, "LEXPos")->setText(QStringLiteral("east"));
             control<QLineEdit>(d, "LEYPos")->setText(QStringLiteral("nan"));
             control<QLineEdit>(d, "LineEdit1")->setText(QStringLiteral("Moved"));
         },
         [](const RAnnotation *a) {
             // This x was left by the earlier case that moved the annotation, so reordering the
             // table breaks the expectation.
             EXPECT_EQ(a->x, -123.45679);
             EXPECT_EQ(a->y, 45.678901234);
         }},
    };
    // The cases run in turn on the same objects.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The dialog gets an id instead of the object pointer, so the id is taken anew for each
        // case.
        DlgGOAnnotation dialog(nullptr, view.get(), idOf(k.object), false);
        k.edit(&dialog);
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        k.check(k.object);
    }
}

TEST_F(DlgGOAnnotationTest, AnEmptyTextIsRefusedEvenAfterAnOwnerChange)
{
    RWindow *map = windowOf(0);
    auto *a = firstAs<RAnnotation>(0, RGObject::Annotation);
    // Snapshot and list index are taken before the dialog exists, so a change made by opening it
    // or by the owner choice would show up too.
    const QString before = snapshot();
    const int index = map->gobjects.indexOf(a);
    DlgGOAnnotation dialog(nullptr, view.get(), idOf(a), true);
    control<QLineEdit>(&dialog, "LineEdit1")->clear();
    // Item 3 is Window 2. Had the owner change been carried out before the text was refused, the
    // annotation would have left the map's list.
    choose(control<QComboBox>(&dialog, "ownerCB"), 3);
    // A new QDialog already has result 0, which equals Rejected. With -1 set first, the check
    // below passes only if accept() itself stored the rejection.
    dialog.setResult(-1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_EQ(map->gobjects.indexOf(a), index) << "still where the view put it";
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DlgGOAnnotationTest, ANewOwnerTakesTheObjectInItsOwnCoordinates)
{
    RWindow *map = windowOf(0), *w2 = windowOf(2), *page = windowOf(-1);
    auto *a = firstAs<RAnnotation>(0, RGObject::Annotation);
    DlgGOAnnotation dialog(nullptr, view.get(), idOf(a), false);
    QComboBox *owner = control<QComboBox>(&dialog, "ownerCB");
    QComboBox *coords = control<QComboBox>(&dialog, "coordsCB");
    // An owner's item is its window number plus one: the page, -1, is item 0, the map, 0, is item
    // 1, and window 2 is item 3.
    EXPECT_EQ(items(owner), (QStringList{"Canvas", "Map", "Window 1", "Window 2"}));
    EXPECT_EQ(owner->currentIndex(), 1);
    EXPECT_EQ(items(coords), (QStringList{"Canvas", "Map"}));
    EXPECT_EQ(coords->currentIndex(), 1);

    // The same owner again changes nothing.
    control<QLineEdit>(&dialog, "LEXPos")->setText(QStringLiteral("-100"));
    // A conversion would have rewritten the field with newly computed text, so the unchanged
    // "-100" shows that none ran.
    choose(owner, 1);
    EXPECT_EQ(control<QLineEdit>(&dialog, "LEXPos")->text(), QStringLiteral("-100"));

    choose(owner, 0);
    // The coordinate box offers the canvas and the owner's own system, which become a single item
    // when the canvas is the owner.
    EXPECT_EQ(items(coords), (QStringList{"Canvas"}));
    choose(owner, 3);
    EXPECT_EQ(items(coords), (QStringList{"Canvas", "Window 2"}));
    EXPECT_EQ(coords->currentIndex(), 1);

    // The typed longitude went along: map, canvas, then window 2.
    double x = -100, y = 45.678901234;
    // The expected value takes the same two steps through the page as the choices above. A direct
    // conversion could round differently and fail the exact comparison at the end. y starts from
    // the stored digits, since it was not typed.
    page->transformPointsFrom(map, &x, &y, 1, true);
    w2->transformPointsFrom(page, &x, &y, 1, true);
    EXPECT_EQ(control<QLineEdit>(&dialog, "LEXPos")->text(), QString::number(x, 'g', 6));

    // Counted after the owner choices but before accept(). The drop by one below therefore shows
    // that the object changes lists only on acceptance.
    const int mapCount = map->gobjects.size();
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(map->gobjects.size(), mapCount - 1);
    EXPECT_FALSE(map->gobjects.contains(a));
    ASSERT_FALSE(w2->gobjects.isEmpty());
    // The same pointer at the end of the new list means that the object itself was moved, not
    // replaced by a copy.
    EXPECT_EQ(w2->gobjects.last(), a);
    EXPECT_EQ(a->window, w2);
    EXPECT_EQ(a->x, x) << "the converted value, not its six digits";
    EXPECT_EQ(a->y, y);
}

TEST_F(DlgGOAnnotationTest, SwitchingCoordinatesConvertsWhatWasTyped)
{
    RWindow *map = windowOf(0), *page = windowOf(-1);
    auto *a = firstAs<RAnnotation>(0, RGObject::Annotation);
    const int index = map->gobjects.indexOf(a);
    DlgGOAnnotation dialog(nullptr, view.get(), idOf(a), false);
    control<QLineEdit>(&dialog, "LEYPos")->setText(QStringLiteral("10.5"));
    choose(control<QComboBox>(&dialog, "coordsCB"), 0);
    // x was not typed, so its full stored value enters the conversion. y enters as the typed 10.5.
    double x = -123.456789012, y = 10.5;
    page->transformPointsFrom(map, &x, &y, 1, true);
    EXPECT_EQ(control<QLineEdit>(&dialog, "LEYPos")->text(), QString::number(y, 'g', 6));
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // The window member now names the page while the object remains in the map's list. Coordinate
    // system and owner are separate, and code must not derive one from the other.
    EXPECT_EQ(a->window, page);
    EXPECT_EQ(a->x, x);
    EXPECT_EQ(a->y, y);
    EXPECT_EQ(map->gobjects.indexOf(a), index) << "the owner stays";
}

} // namespace
} // namespace gobjecttest

namespace gobjecttest {
namespace {

// A colour the box does not offer (the text colours stop at 31) shows as the
// first item; OK after another edit leaves it as stored.
TEST_F(DlgGOAnnotationTest, AColourOutsideTheOfferedRangeStaysUnlessChosen)
{
    auto *a = firstAs<RAnnotation>(1, RGObject::Annotation);
    ASSERT_NE(a, nullptr);
    a->textColor = 40;
    a->frameColor = 99;
    {
        DlgGOAnnotation dialog(nullptr, view.get(), idOf(a), false);
        // The box stands at item 0 although 40 is stored. Writing the index back without a choice
        // would turn 40 into 0.
        EXPECT_EQ(control<QComboBox>(&dialog, "TextColor")->currentIndex(), 0);
        control<QLineEdit>(&dialog, "LineEdit1")->setText(QStringLiteral("Shelf"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(a->textColor, 40);
    EXPECT_EQ(a->frameColor, 99);
    {
        DlgGOAnnotation dialog(nullptr, view.get(), idOf(a), false);
        // Choosing a text colour must not drag the frame colour along: each box writes only its
        // own value, so 99 survives this acceptance too.
        control<QComboBox>(&dialog, "TextColor")->setCurrentIndex(3);
        dialog.accept();
    }
    EXPECT_EQ(a->textColor, 3);
    EXPECT_EQ(a->frameColor, 99);
}

} // namespace
} // namespace gobjecttest
