#ifndef RIMPORTSTATION_H
#define RIMPORTSTATION_H

#include "huximportstation.h"
#include "rdatetime.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class HUXVariableSet;
class RMessageLog;
class RVarAssociation;

// The buffer through which every imported station passes: a reader fills it
// with one station's header, further meta values and samples, the importer
// converts the key variables and hands it to the target collection's station.
// It is made for the target collection's variable set, so its meta and data
// slots are that collection's meta and data variable indices. Index-based
// reads outside the slots give empty values; writes outside them are
// ignored.
class RImportStation : public HUXImportStation
{
public:
    // The standard station header with its validation.
    class Header : public HeaderFields
    {
    public:
        explicit Header(const HUXVariableSet *set);

        // Takes the default flags from the set's meta variables, then resets.
        void setVariableSet(const HUXVariableSet *set);
        void reset();
        void resetNumbers();
        bool hasDate() const;
        bool hasTime() const;
        // Absolute day with the day fraction when hour and minute are given
        // (*withTime then becomes true); -1e10 without a complete date.
        double dayNumber(bool *withTime) const;
        // Sets the field of a meta kind from a text through the association.
        void setField(int varType, const QString &text, quint8 flag,
                      const RVarAssociation *association);
        // Sets a numeric field from its converted value, so that a reader
        // can keep the conversion of a text that repeats line after line;
        // false (nothing set) for the text kinds.
        bool setNumber(int varType, double value, quint8 flag);
        static bool isNumberKind(int varType);
        // Repairs or blanks the time and date fields (messages go to the log
        // when there is one); 1 when the position is valid, else 0.
        int validate(RMessageLog *log, int line, const QString &name);
        // As validate(), the name made only for a message: most stations
        // need none.
        int validate(RMessageLog *log, int line, const std::function<QString()> &name);

        const HUXVariableSet *variableSet = nullptr;
    };

    explicit RImportStation(const HUXVariableSet *set);
    ~RImportStation() override;

    RImportStation(const RImportStation &) = delete;
    RImportStation &operator=(const RImportStation &) = delete;

    // Whether the other buffer is made for the same variable set and has the
    // same active columns: then whatever one holds, the other could hold.
    bool sameLayout(const RImportStation &other) const;
    // An empty buffer of this one's layout.
    std::unique_ptr<RImportStation> emptyOfSameLayout() const;
    // Exchanges everything two buffers hold (a reader that fills a buffer of
    // its own hands it over); false, with nothing exchanged, unless they are
    // of the same layout.
    bool swapContents(RImportStation &other);

    Header &header() override { return m_header; }
    const Header &header() const { return m_header; }
    // A column written through this may hold anything: the next sparse
    // clear goes over every column.
    Column &column(int i)
    {
        m_onlyPreparedFilled = false;
        return *m_columns[i];
    }
    const Column &column(int i) const override;
    int columnCount() const { return m_columns.size(); }
    bool isActiveColumn(int i) const override
    {
        return i >= 0 && i < m_isActive.size() && m_isActive.at(i);
    }
    QList<int> activeColumns() const { return m_activeColumns; }
    bool activeColumnsInOrder(ActiveColumns *active) const override;
    bool hasValues(int i) const;
    int sampleCount() const override;
    QVector<quint8> &sampleFlags() { return m_sampleFlags; }

    // Empties meta values and columns; the active columns stay, or become
    // the given list.
    void clear();
    void clear(const QList<int> &activeColumns);
    void resetMeta();
    // Prepares the active columns for n samples (n < 0 keeps the sizes).
    void resetColumns(int n);
    // clear() and then resetColumns(n), in one pass over the columns.
    void clearForSamples(int n);
    // As clearForSamples(n) for a reader that prepares each column it fills
    // through prepareColumn(): only the first active column, which gives the
    // sample count, is prepared for n samples; the other columns are left
    // empty, which a station takes as holding no values (a reader with a few
    // of many associated variables in each station). The station then reads
    // only the columns prepared, and the next sparse reset empties only
    // those: a reader that uses it writes its columns through
    // prepareColumn() or column(), never through a column it held before.
    void clearForSparseSamples(int n);
    // Prepares one column for n samples as resetColumns(n) does.
    Column &prepareColumn(int i, int n);

    void setMetaValue(int index, const QString &text, quint8 flag,
                      const RVarAssociation *association);
    void setMetaPoolId(int index, int id, quint8 flag);
    // A numeric meta value beyond the header, as its number: spares the
    // station a text that it would only parse back.
    void setMetaNumber(int index, double value, quint8 flag);
    QString metaText(int index) const override;
    int metaPoolId(int index) const override;
    bool metaNumber(int index, double *value) const override;
    quint8 metaFlag(int index) const override;
    bool metaArrays(MetaArrays *arrays) const override; // the four meta vectors below
    void setStationFlag(quint8 flag) { m_stationFlag = flag; }
    quint8 stationFlag() const { return m_stationFlag; }
    // For messages: cruise and station, or the SeaDataNet identifiers.
    QString stationName(int line, bool brackets) const;

    // Times as decimal years, meta values by kind; the association may be
    // none (identity).
    static double convertTimeText(const QString &text, const RVarAssociation *association,
                                  bool missing, double missingValue);
    static double convertTimeValue(double value, const RVarAssociation *association,
                                   bool missing, double missingValue);
    static double convertMetaText(const QString &text, int varType,
                                  const RVarAssociation *association, bool missing,
                                  double missingValue);
    static double convertMetaValue(double value, int varType, int conversion,
                                   const RDateTime &reference, double missingValue);
    // The parts of one time value split once for the several meta variables
    // (year to second) that it feeds: pass the same memo for the conversions
    // of one value against one unchanged reference.
    struct TimeSplitMemo
    {
        bool date = false;
        bool daytime = false;
        double value = 0.0;
        int conversion = 0;
        const RDateTime *reference = nullptr;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0.0;
        int dayHour = 0, dayMinute = 0;
        double daySecond = 0.0;
        // The date of the last day split, kept when the value changes: a
        // date is a function of its absolute day alone.
        RDateTime::DayMemo days;
    };
    static double convertMetaValue(double value, int varType, int conversion,
                                   const RDateTime &reference, double missingValue,
                                   TimeSplitMemo *memo);

private:
    const HUXVariableSet *m_set;
    QList<int> m_activeColumns;
    // By column index: whether it is in m_activeColumns, asked for every
    // column of every station.
    QVector<bool> m_isActive;
    // The indices that m_isActive marks, ascending.
    QVector<int> m_activeInOrder;
    QVector<Column *> m_columns;
    QVector<QString> m_metaTexts;
    QVector<int> m_metaPoolIds;
    // NaN where the value is a text (or none).
    QVector<double> m_metaNumbers;
    QVector<quint8> m_metaFlags;
    // Of the variable set, taken once: the meta variables' default flags
    // and the flag a sample gets when the reader gives it none, the data
    // variable's default flag. A sample left missing gets the missing-value
    // flag when the station is stored; a value that a reader puts in without
    // a flag must not carry the missing-value flag, which the station keeps
    // as the source's word on a present value.
    QVector<quint8> m_metaDefaultFlags;
    QVector<quint8> m_unflaggedFlags;
    QVector<quint8> m_sampleFlags;
    // 0: the reader gave none, and the station keeps the collection's default.
    quint8 m_stationFlag = 0;
    // The sample flag scheme's default, kept with the scheme it came from.
    int m_sampleScheme = -1;
    quint8 m_sampleDefault = '1';
    Header m_header;
    // Empties the column's values, flags, errors, texts and infos.
    static void makeEmpty(Column &c);
    // Whether every column but those listed in m_preparedColumns (ascending,
    // each once) is empty: true from a sparse reset until a column is asked
    // for writing other than through prepareColumn(), which lists the
    // column, or the buffer is reset otherwise. clearForSparseSamples() then
    // empties only the listed ones (a station of a few of many columns
    // need not touch the others' memory, which the last thread to use the
    // buffer may hold).
    bool m_onlyPreparedFilled = false;
    std::vector<int> m_preparedColumns;
};

#endif
