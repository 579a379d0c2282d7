#ifndef ERRORVARIABLEREFS_H
#define ERRORVARIABLEREFS_H

// After a variable of a list was moved or deleted, the variables that name
// another one of the list as their error variable (by its index, -1 none)
// must name it at its new place. The list may hold variables or pointers to
// them; each needs errorVariableIndex() and setErrorVariableIndex(int). A
// null list changes nothing.

namespace ErrorVariableRefs {

template <class T>
T *variableOf(T *variable)
{
    return variable;
}

template <class T>
T *variableOf(T &variable)
{
    return &variable;
}

template <class List, class NewIndex>
void rewrite(List *list, NewIndex newIndex)
{
    for (auto &entry : *list) {
        auto *variable = variableOf(entry);
        if (!variable)
            continue;
        const int r = variable->errorVariableIndex();
        if (r < 0)
            continue;
        const int n = newIndex(r);
        if (n != r)
            variable->setErrorVariableIndex(n);
    }
}

} // namespace ErrorVariableRefs

// Variable i moved to the end of the list.
template <class List>
void renumberAfterMoveToBottom(List *list, int i)
{
    if (!list)
        return;
    const int last = static_cast<int>(list->size()) - 1;
    ErrorVariableRefs::rewrite(list, [&](int r) { return r == i ? last : r > i ? r - 1 : r; });
}

// Variable i deleted.
template <class List>
void renumberAfterDelete(List *list, int i)
{
    if (!list)
        return;
    ErrorVariableRefs::rewrite(list, [&](int r) { return r == i ? -1 : r > i ? r - 1 : r; });
}

// Variable i swapped with i + 1.
template <class List>
void renumberAfterMoveDown(List *list, int i)
{
    if (!list)
        return;
    ErrorVariableRefs::rewrite(list, [&](int r) { return r == i ? i + 1 : r == i + 1 ? i : r; });
}

// Variable i swapped with i - 1.
template <class List>
void renumberAfterMoveUp(List *list, int i)
{
    if (!list)
        return;
    ErrorVariableRefs::rewrite(list, [&](int r) { return r == i ? i - 1 : r == i - 1 ? i : r; });
}

// Variable i moved to the front of the list.
template <class List>
void renumberAfterMoveToTop(List *list, int i)
{
    if (!list)
        return;
    ErrorVariableRefs::rewrite(list, [&](int r) { return r == i ? 0 : r < i ? r + 1 : r; });
}

#endif
