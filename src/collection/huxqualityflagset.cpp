/*
 * Holds the built-in tables of sixteen quality-flag schemes and tells which codes a scheme has,
 * what they mean and what they become in another scheme. On first use the registry turns each
 * static table into one shared scheme object, and a HUXQualityFlagSet is just a pointer to one of
 * them. A lookup goes from code to row index through codeIndex, then to a character of that row's
 * mapping string, whose position is the target scheme's id. Apart from findFlag, lookups answer
 * unknown input with a default flag. The order of schemes, of the mapping characters and of
 * QFSetID must agree.
 */
#include "huxqualityflagset.h"

#include "pqualityflagset.h"

#include <QMetaEnum>

namespace {

struct FlagEntry {
    // The flag's code in each scheme, in scheme-id order; the character at
    // the scheme's own position is the flag's own code. A code that says a
    // sample has no value (missing, not reported, not drawn, null) maps to
    // the other scheme's code of that kind, and where a scheme has none
    // (WOD, WODSTATION, SMHI) to the code its bad data get: a present value
    // that its source flagged so never turns good in another scheme.
    const char *mapping;
    const char *text;
};

struct SchemeEntry {
    const char *title;
    const FlagEntry *flags;
    // Written by hand for each table and must equal its number of rows: the constructor reads
    // exactly this many, so a larger number runs past the array and a smaller one drops the last
    // flags.
    int flagCount;
    // This and the next two are row indexes into flags, not codes. For ARGO the indexes 0, 1 and 7
    // stand for the codes '0', '1' and '9'.
    int defaultFlag;
    int goodFlag;
    int missingValueFlag;
};

// The generic scheme has just four codes: '0', '1', '4' and '8'. Each row of the other tables
// starts with one of them, and isQuestionableOrBad depends on '4' and '8' being the questionable
// and bad ones.
const FlagEntry huxFlags[] = {
    {"01111002223   11", "good quality"},
    {"10000002220 * 02", "unknown quality"},
    {"43333433372K??33", "questionable quality"},
    {"84444434471K?B44", "bad quality"},
};
const FlagEntry gtsppFlags[] = {
    {"10000002220Q* 02", "no quality control (QC) was performed"},
    {"01111002223   11", "QC was performed; good data"},
    {"02221002223   21", "QC was performed; probably good data"},
    {"43333433372K??33", "QC was performed; probably bad data"},
    {"84444434471K/B44", "QC was performed; bad data"},
    {"15552002223R*|52", "the value was changed as a result of QC"},
    {"19999435559N*B99", "the value is missing"},
};
const FlagEntry argoFlags[] = {
    {"10000002220Q* 02", "no QC was performed"},
    {"01111002223   11", "good data"},
    {"02221002223   21", "probably good data"},
    {"43333433372K??33", "probably bad data that are potentially correctable"},
    {"84444434471K/B44", "bad data"},
    {"15552002220R*|52", "value changed"},
    {"15882002220T*|82", "interpolated value"},
    {"19999435559N*B99", "missing value"},
};
const FlagEntry seadatanetFlags[] = {
    {"10000002220Q* 02", "no quality control"},
    {"01111002223   11", "good value"},
    {"02221002223   21", "probably good value"},
    {"43333433372K??33", "probably bad value"},
    {"84444434471K/B44", "bad value"},
    {"05552002220R*|52", "changed value"},
    {"00060002220<<<02", "value below detection"},
    {"10070002220>>>02", "value in excess"},
    {"10882002220T*|02", "interpolated value"},
    {"19999435559N*B99", "missing value"},
    {"100A0002220Q*B02", "value phenomenon uncertain"},
    {"000Q0002220 * 02", "value below limit of quantification"},
};
const FlagEntry eseasFlags[] = {
    {"10000002220Q* 02", "no quality control"},
    {"01111002223   11", "correct value"},
    {"10882002220T*|02", "interpolated value"},
    {"43333433372K??33", "doubtful value"},
    {"84444434471K/B44", "isolated spike or wrong value"},
    {"01115002223   11", "correct but extreme value  "},
    {"10006002220U*B02", "reference change detected"},
    {"10007003330Q*B02", "constant values for more than a defined time interval"},
    {"43338433372K?B33", "out of range"},
    {"19999435559N*B99", "missing value"},
};
const FlagEntry wodFlags[] = {
    {"01111002223   11", "accepted value"},
    {"43333133372K??33", "range outlier (outside of broad range check)"},
    {"43333233372K??33", "failed inversion check"},
    {"43333333372K??33", "failed gradient check"},
    {"43333433372K??33", "observed level bullseye flag and zero gradient check"},
    {"43333533372K??33", "combined gradient and inversion checks"},
    {"84444634471K/B44", "failed range and inversion checks"},
    {"84444734471K/B44", "failed range and gradient checks"},
    {"84444834471K/B44", "failed range and questionable data checks"},
    {"84444934471K/B44", "failed range and combined gradient and inversion checks"},
};
const FlagEntry wodstationFlags[] = {
    {"01111002223   11", "accepted station"},
    {"43333413372K??33", "failed annual standard deviation check"},
    {"43333423372K??33", "two or more density inversions (Levitus 1982 criteria)"},
    {"43333433372K??33", "flagged cruise"},
    {"43333443372K??33", "failed seasonal standard deviation check"},
    {"43333453372K??33", "failed monthly standard deviation check"},
    {"43333463372K??33", "failed annual and seasonal standard deviation check"},
    {"43333473372K??33", "bulls-eye from standard level data or failed annual and monthly standard deviation check"},
    {"43333483372K??33", "failed seasonal and monthly standard deviation check"},
    {"43333493372K??33", "failed annual and seasonal and monthly standard deviation check"},
};
const FlagEntry wocebottleFlags[] = {
    {"19999431559N*B99", "sample for this measurement was drawn from water bottle but analysis not received"},
    {"01111002223   11", "acceptable measurement"},
    {"43333443372K??33", "questionable measurement"},
    {"84444444471K/B44", "bad measurement"},
    {"89999435559N*B99", "not reported"},
    {"10000006650 * 02", "mean of replicate measurements"},
    {"10000007550 * 02", "manual chromatographic peak measurement"},
    {"40000448372K??33", "irregular digital chromatographic peak integration"},
    {"19999449979N*B99", "sample not drawn for this measurement from this bottle"},
};
// There is no code '8' here: '1' to '7' lie at the index one below their digit, but '9' lies at
// index 7. An index must therefore come from flagIndex and not from arithmetic on the code.
const FlagEntry wocectdFlags[] = {
    {"10000005150 * 02", "not calibrated"},
    {"01111002223   11", "acceptable measurement"},
    {"43333433372K??33", "questionable measurement"},
    {"84444434471K/B44", "bad measurement"},
    {"19999435559N*B99", "not reported"},
    {"10000005650 * 02", "interpolated over >2 dbar interval"},
    {"10000005750 * 02", "despiked"},
    {"19999439999N*B99", "not sampled"},
};
const FlagEntry wocesampleFlags[] = {
    {"10000005510 * 02", "bottle information unavailable"},
    {"01111002223   11", "no problems noted"},
    {"43333433332K??33", "leaking"},
    {"83333433342K??44", "did not trip correctly"},
    {"19999435559N*B99", "not reported"},
    {"43333433362K??33", "significant discrepancy in measured values between Gerard and Niskin bottles"},
    {"43333433372K??33", "unknown problem"},
    {"43333433382K??33", "pair did not trip correctly"},
    {"19999439999N*B99", "samples not drawn from this bottle."},
};
// The rows do not follow the codes: index 0 is '9', 1 is '2', 2 is '4', 3 is '3' and 4 is '1'. The
// own codes at position 10 are already in the scheme's numbering, which is why addFlag leaves them
// untranslated.
const FlagEntry qartodFlags[] = {
    {"19999435559N*B99", "missing data"},
    {"10000002222   02", "quality not evaluated"},
    {"84444434474K/B44", "fail"},
    {"43333433373K??33", "suspect or of high interest"},
    {"01111002221   11", "pass"},
};
// The first row's own code is a blank, as it is in the PANGAEA and SMHI tables. A blank at
// positions 11 to 13 of a mapping is thus a real code, the one for an accepted value, and must not
// be trimmed or read as "no equivalent".
const FlagEntry bodcFlags[] = {
    {"01111002223   11", "acceptable value"},
    {"43333003372<<<32", "below detection limit"},
    {"43333003372>>>32", "in excess of quoted value"},
    {"10000002220A  02", "taxonomic flag for affinis (aff.)"},
    {"10000002220B  02", "beginning of CTD down/up cast"},
    {"10000002220C  02", "taxonomic flag for confer (cf.)"},
    {"10000002220D  02", "thermometric depth"},
    {"10000002220E  02", "end of CTD down/up cast"},
    {"10000002220H  02", "extrapolated value"},
    {"10000002220I  02", "taxonomic flag for single species (sp.)"},
    {"83333433372K??33", "improbable value. unknown quality control source"},
    {"83333433372L??33", "improbable value. originators quality control"},
    {"83333433372M??33", "improbable value. BODC quality control"},
    {"19999435559N*B99", "null value"},
    {"83333433372O??33", "improbable value. user quality control"},
    {"10000002220P  02", "trace/calm"},
    {"10000005550Q  02", "indeterminate"},
    {"10000002220R  02", "replacement value"},
    {"10000002220S  02", "estimated value"},
    {"10000002220T  02", "interpolated value"},
    {"10000002220U  02", "uncalibrated"},
    {"10000002220W  02", "control value"},
    {"10000003330X  02", "excessive difference"},
};
const FlagEntry pangaeaFlags[] = {
    {"01111002223   11", "valid"},
    {"43333433372K??33", "questionable"},
    {"84444434471K/B44", "not valid"},
    {"10000002220 * 02", "unknown"},
    {"10000005550 # 02", "individual definition (e.g. missing value)"},
    {"43333433372>>>32", "larger than"},
    {"43333433372<<<32", "less than"},
};
const FlagEntry smhiFlags[] = {
    {"01111002223   11", "good value"},
    {"01111002223  !11", "extreme/suspicious value checked manually and compared with other relevant parameters and found correct"},
    {"43333433372K??33", "questionable value"},
    {"84444434471K/B44", "bad value"},
    {"43333433372<<<32", "below detection limit / less than"},
    {"43333433372>>>32", "above detection limit / greater than"},
    {"10000002220T |02", "manually interpolated / extrapolated"},
    {"10000002220  C02", "value from CTD temp/salin/fluor/oxyg"},
    {"43333433372K?Z32", "zero by definition"},
};
const FlagEntry oceansitesFlags[] = {
    {"10000002220Q* 02", "no QC was performed"},
    {"01111002223   11", "good data"},
    {"12221002223   21", "probably good data"},
    {"43333433372K??33", "bad data that are potentially correctable"},
    {"84443434471K/B44", "bad data"},
    {"15550002223R* 52", "value changed"},
    {"10000002223R* 72", "nominal value"},
    {"10082002223R*|82", "interpolated value"},
    {"19999435559N*B99", "missing value"},
};
const FlagEntry iodeFlags[] = {
    {"01111002223   11", "good quality"},
    {"10000002220 * 02", "not evaluated or not available or unknown quality"},
    {"43333813372K??33", "questionable/suspect quality"},
    {"84444814471K/B44", "bad quality"},
    {"19999815559K/B99", "missing data"},
};

// Indexed directly by scheme id, so entry k must describe the QFSetID with value k; SEADATANET is
// 3 and stands fourth. WOD, WODSTATION, PANGAEA and SMHI give row 0 for all three special flags,
// so there the default, good and missing-value codes are the same character.
const SchemeEntry schemes[] = {
    {"HUX - HUX generic quality codes", huxFlags, 4, 1, 0, 1},
    {"GTSPP - GTSPP quality codes", gtsppFlags, 7, 0, 1, 6},
    {"ARGO - Argo quality codes", argoFlags, 8, 0, 1, 7},
    {"SEADATANET - SeaDataNet quality codes", seadatanetFlags, 12, 0, 1, 9},
    {"ESEAS - European Sea Level Service quality flags quality codes", eseasFlags, 10, 0, 1, 9},
    {"WOD - World Ocean Database individual observed level quality codes", wodFlags, 10, 0, 0, 0},
    {"WODSTATION - World Ocean Database entire station quality codes", wodstationFlags, 10, 0, 0, 0},
    {"WOCEBOTTLE - WOCE WHP bottle parameter data quality codes", wocebottleFlags, 9, 1, 1, 8},
    {"WOCECTD - WOCE WHP CTD data quality codes", wocectdFlags, 8, 1, 1, 7},
    {"WOCESAMPLE - WOCE WHP quality codes for the water bottle itself", wocesampleFlags, 9, 1, 1, 8},
    {"QARTOD - QARTOD quality codes. Not definitive yet.", qartodFlags, 5, 1, 4, 0},
    {"BODC - BODC quality codes", bodcFlags, 23, 0, 0, 13},
    {"PANGAEA - PANGAEA quality codes", pangaeaFlags, 7, 0, 0, 0},
    {"SMHI - Swedish Meteorological and Hydrographic Institute quality codes", smhiFlags, 9, 0, 0, 0},
    {"OCEANSITES - OceanSITES quality codes", oceansitesFlags, 9, 0, 1, 8},
    {"IODE - IODE data quality codes", iodeFlags, 5, 1, 0, 4},
};

const int SchemeCount = static_cast<int>(sizeof(schemes) / sizeof(schemes[0]));

// The QARTOD position of the other schemes' mapping strings was written in
// the earlier QARTOD numbering (3 good, 2 questionable, 1 bad, 0 not
// evaluated), while the QARTOD scheme itself uses 1 pass, 2 not evaluated,
// 3 suspect, 4 fail and 9 missing; taken as written, bad data would convert
// into "pass". Translate it to the codes that scheme knows.
char currentQartodCode(char earlier)
{
    // Each character may be translated only once, from its value in the table. A second pass would
    // not leave it alone: '3' gives '1', and '1' would then give '4', turning good data into
    // failed data. Codes not listed, such as '9' for missing, stay as they are.
    switch (earlier) {
    case '3':
        return '1';
    case '2':
        return '3';
    case '1':
        return '4';
    case '0':
        return '2';
    default:
        return earlier;
    }
}

int schemeIdCount()
{
    // Counted from Qt's meta-object data, so a new enumerator lengthens each mapping buffer
    // without a change here. The strings and the schemes table still have to be extended by hand.
    return QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().keyCount();
}

} // namespace

// Builds the scheme from its static table: first the special row indexes, then the rows, then the
// lookups made from both. The order matters, because the cached codes below read mapping and
// codeIndex, which addFlag fills.
PQualityFlagSet::PQualityFlagSet(int schemeId) : id(schemeId)
{
    const int n = schemeIdCount();
    // The id must be within the enumeration, as it is used as a position in the mapping strings,
    // and within the table, as it is the entry's index. Otherwise the object stays without flags.
    if (id < 0 || id >= n || id >= SchemeCount)
        return;
    const SchemeEntry &s = schemes[id];
    title = QString::fromLatin1(s.title);
    defaultBasic = s.defaultFlag;
    defaultDerived = s.defaultFlag;
    good = s.goodFlag;
    missing = s.missingValueFlag;
    for (int i = 0; i < s.flagCount; ++i)
        addFlag(n, s.flags[i].mapping, QString::fromLatin1(s.flags[i].text));
    if (mapping.isEmpty())
        return;
    // Answers ownFlagCode with one array access for each of the 256 possible bytes. A byte that is
    // no code of the scheme gets the default flag's code: in GTSPP '4' stays '4', while 'x'
    // becomes '0'.
    ownCodes.resize(256);
    for (int c = 0; c < 256; ++c) {
        const auto it = codeIndex.find(static_cast<char>(c));
        const int index = it == codeIndex.end() ? defaultBasic : it->second;
        ownCodes[c] = mapping.at(index).at(id);
    }
    // Turns a row index into the scheme's own code. An index outside the rows yields the default
    // flag's code, so a wrong special index cannot read past the list.
    const auto codeAt = [this](int index) {
        return mapping.at(index >= 0 && index < mapping.size() ? index : defaultBasic).at(id);
    };
    defaultBasicCode = codeAt(defaultBasic);
    defaultDerivedCode = codeAt(defaultDerived);
    goodCode = codeAt(good);
    missingCode = codeAt(missing);
}

// Appends one row to mapping and texts, which have to stay parallel: the same index must find a
// flag's equivalents and its text. The id must already be checked against n, since the own code is
// read at that position.
void PQualityFlagSet::addFlag(int n, const char *mappingString, const QString &text)
{
    QByteArray buffer(n, '\0');
    // Copies at most n characters and stops at the terminator. A mapping shorter than the
    // enumeration leaves zero bytes at the end, and a longer one is cut.
    for (int k = 0; k < n && mappingString[k]; ++k)
        buffer[k] = mappingString[k];
    // The scheme's own rows are left out because they already hold its present numbering. For a
    // GTSPP '4' the '1' at this position becomes '4', so bad data convert into "fail".
    if (id != HUXQualityFlagSet::QARTOD && n > HUXQualityFlagSet::QARTOD)
        buffer[HUXQualityFlagSet::QARTOD] = currentQartodCode(buffer.at(HUXQualityFlagSet::QARTOD));
    mapping.append(buffer);
    const int index = texts.size();
    texts.append(text);
    // Should two rows carry the same own code, the later one wins the lookup by code, while both
    // keep their index.
    codeIndex[buffer.at(id)] = index;
}

// Creates the schemes up front, so the lists do not change afterwards. Position i in m_ids belongs
// to position i in m_schemes, which find relies on.
PQualityFlagSetRegistry::PQualityFlagSetRegistry()
{
    for (int id = 0; id < SchemeCount; ++id) {
        m_ids.append(id);
        m_schemes.push_back(std::make_unique<PQualityFlagSet>(id));
    }
}

PQualityFlagSetRegistry &PQualityFlagSetRegistry::instance()
{
    // Built on the first call and kept until the program ends, which lets flag sets hold plain
    // pointers into it and be copied without any ownership.
    static PQualityFlagSetRegistry registry;
    return registry;
}

const PQualityFlagSet *PQualityFlagSetRegistry::find(int id) const
{
    for (int i = 0; i < m_ids.size(); ++i) {
        if (m_ids.at(i) == id)
            return m_schemes[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

// After this d always points to a scheme, because HUX is the first entry the registry makes. The
// other methods use d without a null test for that reason.
HUXQualityFlagSet::HUXQualityFlagSet(int id)
{
    const PQualityFlagSetRegistry &registry = PQualityFlagSetRegistry::instance();
    d = registry.find(id);
    // Every operation needs a scheme; ids of unknown names fall back to the
    // generic one.
    if (!d)
        d = registry.find(HUX);
}

bool HUXQualityFlagSet::operator==(const HUXQualityFlagSet &other) const
{
    // The ids are compared; as the registry holds a single object for each id, equal ids also mean
    // the same object.
    return d->id == other.d->id;
}

bool HUXQualityFlagSet::operator==(int id) const
{
    return d->id == id;
}

int HUXQualityFlagSet::id() const
{
    return d->id;
}

QString HUXQualityFlagSet::title() const
{
    return d->title;
}

int HUXQualityFlagSet::flagCount() const
{
    return d->texts.size();
}

char HUXQualityFlagSet::flagCode(int index) const
{
    if (index < 0 || index >= d->mapping.size())
        index = d->defaultBasic;
    return d->mapping.at(index).at(d->id);
}

int HUXQualityFlagSet::flagIndex(char code) const
{
    const auto it = d->codeIndex.find(code);
    return it == d->codeIndex.end() ? d->defaultBasic : it->second;
}

char HUXQualityFlagSet::ownFlagCode(char code) const
{
    // The table and the fallback give the same result; the table only saves the search in
    // codeIndex. The cast to unsigned char keeps bytes above 127 from becoming negative indexes
    // where char is signed.
    if (d->ownCodes.size() == 256)
        return d->ownCodes.at(static_cast<unsigned char>(code));
    return flagCode(flagIndex(code));
}

int HUXQualityFlagSet::findFlag(char code) const
{
    // Unlike flagIndex, this lets a caller tell an unknown code from the default flag, as the
    // default is not put in its place.
    const auto it = d->codeIndex.find(code);
    return it == d->codeIndex.end() ? -1 : it->second;
}

QString HUXQualityFlagSet::flagText(char code) const
{
    return d->texts.at(flagIndex(code));
}

QString HUXQualityFlagSet::flagTextAt(int index) const
{
    if (index < 0 || index >= d->texts.size())
        index = d->defaultBasic;
    return d->texts.at(index);
}

char HUXQualityFlagSet::defaultFlag(bool derived) const
{
    // Basic and derived variables currently get the same code, since the constructor sets both
    // defaults from one table entry.
    if (d->ownCodes.size() == 256)
        return derived ? d->defaultDerivedCode : d->defaultBasicCode;
    return flagCode(derived ? d->defaultDerived : d->defaultBasic);
}

char HUXQualityFlagSet::goodFlag() const
{
    return d->ownCodes.size() == 256 ? d->goodCode : flagCode(d->good);
}

char HUXQualityFlagSet::missingValueFlag() const
{
    return d->ownCodes.size() == 256 ? d->missingCode : flagCode(d->missing);
}

char HUXQualityFlagSet::genericFlag(char code) const
{
    // Position 0 of the row is the generic code. A GTSPP '4' gives '8' and an ARGO '2' gives '0'.
    return d->mapping.at(flagIndex(code)).at(HUX);
}

char HUXQualityFlagSet::convertFlag(char code, const HUXQualityFlagSet &target) const
{
    return convertFlag(code, target.id());
}

// Finds the row by the own code and reads the character at the target's position; no step through
// the generic scheme is involved. Conversion can lose detail: a GTSPP '2' becomes '0' in HUX, and
// '0' converted back gives '1'.
char HUXQualityFlagSet::convertFlag(char code, int targetId) const
{
    const QByteArray &m = d->mapping.at(flagIndex(code));
    if (targetId < 0 || targetId >= m.size())
        targetId = HUX;
    return m.at(targetId);
}

bool HUXQualityFlagSet::isQuestionableOrBad(int index) const
{
    if (index < 0 || index >= d->mapping.size())
        index = d->defaultBasic;
    // Comparing characters works because the generic codes are digits. In SEADATANET index 3
    // ("probably bad value") has '4' and gives true, while index 9 ("missing value") has '1' and
    // gives false.
    return d->mapping.at(index).at(HUX) >= '4';
}

QStringList HUXQualityFlagSet::flagDescriptions() const
{
    QStringList lines;
    for (int i = 0; i < d->texts.size(); ++i)
        lines << QStringLiteral("%1: %2").arg(QString(QLatin1Char(flagCode(i))), d->texts.at(i));
    return lines;
}

QStringList HUXQualityFlagSet::flagCodes() const
{
    QStringList codes;
    for (int i = 0; i < d->texts.size(); ++i)
        codes << QString(QLatin1Char(flagCode(i)));
    return codes;
}

QVector<double> HUXQualityFlagSet::flagValues() const
{
    QVector<double> values;
    // The cast to signed char makes the number independent of whether plain char is signed on the
    // platform. A blank code gives 32.
    for (int i = 0; i < d->texts.size(); ++i)
        values << static_cast<double>(static_cast<signed char>(flagCode(i)));
    return values;
}

QString HUXQualityFlagSet::flagMeanings() const
{
    QStringList meanings;
    // Blanks inside a text must go, because a blank separates the entries; the result then has one
    // word for each flag, in the order of flagValues. "below detection limit / less than" becomes
    // "below_detection_limit_-_less_than".
    for (const QString &text : d->texts) {
        QString m = text;
        m.replace(QLatin1Char(' '), QLatin1Char('_'));
        m.replace(QLatin1Char('/'), QLatin1Char('-'));
        meanings << m;
    }
    return meanings.join(QLatin1Char(' '));
}
