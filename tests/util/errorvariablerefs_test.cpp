/*
 * Checks how references that list entries hold to each other's positions are renumbered when an
 * entry is deleted or moved. A small element class keeps one reference and counts writes to it;
 * two helpers turn plain numbers into a list and back, so a table can compare references before
 * and after an operation. A second test covers pointer lists, null entries and a null list.
 */
#include "errorvariablerefs.h"

#include <QList>
#include <QVector>
#include <gtest/gtest.h>
#include <vector>

namespace errorvariablerefs_test {

namespace {

// Stands in for the variable class: all the renumbering needs.
class Variable
{
public:
    explicit Variable(int reference = -1) : m_reference(reference) {}
    int errorVariableIndex() const { return m_reference; }
    void setErrorVariableIndex(int index)
    {
        m_reference = index;
        ++writes;
    }
    int writes = 0;

private:
    int m_reference;
};

std::vector<int> referencesOf(const QVector<Variable> &list)
{
    std::vector<int> out;
    for (const Variable &v : list)
        out.push_back(v.errorVariableIndex());
    return out;
}

QVector<Variable> listOf(const std::vector<int> &references)
{
    QVector<Variable> list;
    for (int r : references)
        list.append(Variable(r));
    return list;
}

TEST(ErrorVariableRefs, EachChangeOfTheList)
{
    using Apply = void (*)(QVector<Variable> *, int);
    // Only the references change here, not the order or length of the list. Moving index 1 of five
    // entries to the bottom turns reference 1 into 4, the last position, and 2 and 3 into 1 and 2,
    // while 0 stays. Negative references come through unchanged.
    struct Case { const char *what; Apply apply; int index; std::vector<int> before; std::vector<int> after; } cases[] = {
        {"delete", renumberAfterDelete<QVector<Variable>>, 2, {1, 2, 3, -1}, {1, -1, 2, -1}},
        {"delete first", renumberAfterDelete<QVector<Variable>>, 0, {0, 1, 3, -5}, {-1, 0, 2, -5}},
        {"to bottom", renumberAfterMoveToBottom<QVector<Variable>>, 1, {1, 2, 3, 0, -1}, {4, 1, 2, 0, -1}},
        {"down", renumberAfterMoveDown<QVector<Variable>>, 1, {1, 2, 3, 0}, {2, 1, 3, 0}},
        {"up", renumberAfterMoveUp<QVector<Variable>>, 2, {1, 2, 3, -1}, {2, 1, 3, -1}},
        {"to top", renumberAfterMoveToTop<QVector<Variable>>, 2, {0, 1, 2, 3}, {1, 2, 0, 3}},
    };
    for (const Case &c : cases) {
        QVector<Variable> list = listOf(c.before);
        c.apply(&list, c.index);
        EXPECT_EQ(referencesOf(list), c.after) << c.what;
    }
}

TEST(ErrorVariableRefs, ListsOfPointersAndNoList)
{
    Variable a(1), b(0), c(-1);
    QList<Variable *> list{&a, nullptr, &b, &c};
    renumberAfterMoveToTop(&list, 1);
    EXPECT_EQ(a.errorVariableIndex(), 0);
    EXPECT_EQ(b.errorVariableIndex(), 1);
    EXPECT_EQ(c.errorVariableIndex(), -1);
    // Untouched references are not written.
    EXPECT_EQ(c.writes, 0);

    // The pointer has a type because the functions are templates over the list type, which a bare
    // nullptr could not supply.
    QList<Variable *> *none = nullptr;
    renumberAfterDelete(none, 0);
    renumberAfterMoveToBottom(none, 0);
    renumberAfterMoveDown(none, 0);
    renumberAfterMoveUp(none, 0);
    renumberAfterMoveToTop(none, 0);
}

} // namespace

} // namespace errorvariablerefs_test
