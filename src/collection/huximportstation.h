#ifndef HUXIMPORTSTATION_H
#define HUXIMPORTSTATION_H

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// What a station takes over from an imported station: the import driver's
// station buffer implements this view of itself, so that the data model reads
// a buffer without depending on the importer. Meta and data slots are
// indexed by the target collection's meta and data variable indices.
class HUXImportStation
{
public:
    // Positions in the header's flag arrays.
    enum HeaderFlag {
        LocalCdiIdFlag = 0,
        CruiseFlag,
        StationFlag,
        TypeFlag,
        LongitudeFlag,
        LatitudeFlag,
        YearFlag,
        MonthFlag,
        DayFlag,
        HourFlag,
        MinuteFlag,
        SecondFlag,
        HeaderFlagCount
    };

    // The standard station header: texts, the date and time as the reader
    // gave them (not yet carried), the position in degrees, -1e10 for a
    // missing number, and one quality flag per field.
    struct HeaderFields
    {
        QString localCdiId;
        QString cruise;
        QString station;
        QString type;
        double year = -1e10;
        double month = -1e10;
        double day = -1e10;
        double hour = -1e10;
        double minute = -1e10;
        double second = -1e10;
        double longitude = -1e10;
        double latitude = -1e10;
        quint8 flags[HeaderFlagCount] = {'1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1'};
        quint8 defaultFlags[HeaderFlagCount] = {'1', '1', '1', '1', '1', '1',
                                                '1', '1', '1', '1', '1', '1'};
    };

    // One data variable's samples.
    struct Column
    {
        QVector<double> values; // -1e10 missing
        QStringList texts;      // values of text variables
        QVector<quint8> flags;
        QVector<double> errors;
        QStringList infos;
        int count = 0; // non-missing values put into the column
        bool hasErrors = false;
        bool hasInfos = false;
    };

    virtual ~HUXImportStation() = default;

    // Writable: the station carries the date and time in place.
    virtual HeaderFields &header() = 0;
    virtual int sampleCount() const = 0;
    virtual bool isActiveColumn(int i) const = 0;
    virtual const Column &column(int i) const = 0;
    // The active column indices in ascending order, each once, with the
    // columns by index (what column() answers for them), valid until the
    // buffer's layout or contents are exchanged; false where the buffer
    // keeps no such list (isActiveColumn answers then).
    struct ActiveColumns
    {
        const int *indices = nullptr;
        const Column *const *columns = nullptr;
        int count = 0;
        // Where the buffer knows every other column to be empty: the
        // indices of the columns that may hold anything, ascending, each
        // once (active or not); none (-1) where it does not know.
        const int *filled = nullptr;
        int filledCount = -1;
    };
    virtual bool activeColumnsInOrder(ActiveColumns * /*active*/) const { return false; }

    // Calls visit(index, column) for every active column below count, in
    // ascending order: a station of many variables of which a reader fills
    // a few passes over the others without asking for each.
    template <typename Visit>
    void forEachActiveColumn(int count, Visit visit) const
    {
        ActiveColumns active;
        if (activeColumnsInOrder(&active)) {
            for (int k = 0; k < active.count; ++k) {
                const int j = active.indices[k];
                if (j >= count)
                    break;
                visit(j, *active.columns[j]);
            }
            return;
        }
        for (int j = 0; j < count; ++j) {
            if (isActiveColumn(j))
                visit(j, column(j));
        }
    }
    // As forEachActiveColumn for a caller that passes over empty columns:
    // where the buffer knows which columns may hold anything, only those
    // of them that are active are visited.
    template <typename Visit>
    void forEachFilledColumn(int count, Visit visit) const
    {
        ActiveColumns active;
        if (!activeColumnsInOrder(&active) || active.filledCount < 0) {
            forEachActiveColumn(count, visit);
            return;
        }
        for (int k = 0; k < active.filledCount; ++k) {
            const int j = active.filled[k];
            if (j >= count)
                break;
            if (isActiveColumn(j))
                visit(j, *active.columns[j]);
        }
    }
    virtual QString metaText(int index) const = 0;
    // -2 when the value is a plain text.
    virtual int metaPoolId(int index) const = 0;
    // A numeric meta value that a reader gave as a number rather than as a
    // text; false when there is none (then metaText holds the value).
    virtual bool metaNumber(int /*index*/, double * /*value*/) const { return false; }
    virtual quint8 metaFlag(int index) const = 0;

    // The meta values of every index at once, count entries each: what
    // metaText, metaPoolId, metaNumber (NaN for none) and metaFlag answer
    // one by one, for a station that takes them all. False where the buffer
    // does not hold them as arrays; those calls answer then.
    struct MetaArrays
    {
        const QString *texts = nullptr;
        const int *poolIds = nullptr;
        const double *numbers = nullptr;
        const quint8 *flags = nullptr;
        int count = 0;
    };
    virtual bool metaArrays(MetaArrays * /*arrays*/) const { return false; }
};

#endif
