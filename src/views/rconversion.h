#ifndef RCONVERSION_H
#define RCONVERSION_H

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One value conversion Y = factor * X + offset or a fixed conversion that the
// importer and the value parsers apply by id. The same id means the same
// parsing in every list, whatever target the name gives after ">>".
struct RConversion
{
    // The ids the dialogs test for themselves.
    enum Id { Identity = 0, GeneralLinear = 1, PotentialToInSituTemperature = 103 };

    int id = Identity;
    QString name;
    double factor = 1.0;
    double offset = 0.0;
};

// A list of conversions offered to the user, in a fixed order; it owns its
// records.
class RConversionList
{
public:
    RConversionList() = default;
    explicit RConversionList(std::initializer_list<RConversion> entries);
    RConversionList(const RConversionList &) = delete;
    RConversionList &operator=(const RConversionList &) = delete;

    int count() const { return static_cast<int>(m_entries.size()); }
    const RConversion &at(int index) const { return *m_entries.at(static_cast<size_t>(index)); }
    void append(const RConversion &conversion);
    QStringList names() const;
    // The first entry with exactly that name, -1 when none.
    int indexOfName(const QString &name) const;

private:
    std::vector<std::unique_ptr<RConversion>> m_entries;
};

// The built-in lists; constant once the program runs.
extern const RConversionList aggregationConversions;
extern const RConversionList importConversions;
extern const RConversionList degMinConversions;
extern const RConversionList metaConversions;
extern const RConversionList dayOfYearConversions;
extern const RConversionList timeInYearsConversions;

// The same lists under the names the import and derived-variable dialogs
// use for them: one set of entries, two names.
using RConversionEntry = RConversion;
extern const RConversionList &positionConversions;     // degMinConversions
extern const RConversionList &dateTimeConversions;     // metaConversions
extern const RConversionList &decimalTimeConversions;  // timeInYearsConversions

// The entry of the list that fits a source variable's label (a date or time
// given as "<unit>s since <date>", or a name the entry contains), -1 when
// none does.
int guessConversion(const QString &sourceLabel, const RConversionList &list);
// The degrees-minutes entry for a position label, -1 for a position given in
// plain degrees.
int guessDegMinConversion(const QString &sourceLabel, const RConversionList &list);

#endif
