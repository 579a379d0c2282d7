/*
 * Fills the fixed-size texts and the dimension list of a variable's record; both constructors
 * clear the fields through init before they store the name, and whatever exceeds the room is cut
 * off.
 */
#include "ncvarinfo.h"

#include "platform.h"

#include <algorithm>
#include <cstring>

void NcVarInfo::copyText(char *field, size_t size, const char *text)
{
    if (!field || size == 0)
        return;
    if (!text) {
        field[0] = 0;
        return;
    }
    // One byte is kept back for the closing zero: with a size of 4, "depth" is stored as "dep".
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
    field[length] = 0;
}

void NcVarInfo::copyText(char *field, size_t size, const QString &text)
{
    const QByteArray bytes = Platform::toLocal8Bit(text);
    copyText(field, size, bytes.constData());
}

NcVarInfo::NcVarInfo(const QString &name, const QVector<int> &dimIds, HUXVariable *owner, int kind)
{
    init(dimIds, owner, kind);
    setText(this->name, name);
}

NcVarInfo::NcVarInfo(const char *name, const QVector<int> &dimIds, HUXVariable *owner, int kind)
{
    init(dimIds, owner, kind);
    setText(this->name, name);
}

void NcVarInfo::init(const QVector<int> &dimIds, HUXVariable *owner, int kind)
{
    for (char *field : {name, long_name, units, standard_name, conventions, comment, ancillary_variables,
                        sample_dimension})
        std::memset(field, 0, TextSize);
    std::memset(axis, 0, sizeof(axis));
    std::memset(positive, 0, sizeof(positive));
    std::fill(std::begin(dimids), std::end(dimids), 0);
    // ndims counts the ids copied, not those passed in, so ids after the first MaxDims are
    // dropped.
    ndims = std::min(dimIds.size(), MaxDims);
    std::copy(dimIds.constBegin(), dimIds.constBegin() + ndims, dimids);
    this->owner = owner;
    this->kind = kind;
}
