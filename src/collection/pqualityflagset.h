#ifndef PQUALITYFLAGSET_H
#define PQUALITYFLAGSET_H

// The shared scheme objects behind HUXQualityFlagSet and the process-wide
// registry that owns them. Built once, read-only afterwards.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

class PQualityFlagSet
{
public:
    // Builds the scheme with that id; an id that names no scheme gives a
    // scheme without flags.
    explicit PQualityFlagSet(int id);

    int id;
    QString title;
    QVector<QString> texts;
    // Per flag its code in each scheme, indexed by scheme id.
    QVector<QByteArray> mapping;
    std::map<char, int> codeIndex;
    int defaultBasic = 0;
    int defaultDerived = 0;
    int good = 0;
    int missing = 0;
    // flagCode(flagIndex(code)) of every byte, worked out once: a store
    // normalises the flags of every variable with it. Empty for a scheme
    // without flags.
    QByteArray ownCodes;
    // The codes of the default, good and missing-value flags, for the same
    // reason; valid only beside ownCodes.
    char defaultBasicCode = 0;
    char defaultDerivedCode = 0;
    char goodCode = 0;
    char missingCode = 0;

private:
    void addFlag(int n, const char *mappingString, const QString &text);
};

class PQualityFlagSetRegistry
{
public:
    static PQualityFlagSetRegistry &instance();

    // The scheme with that id; none when the id is not registered.
    const PQualityFlagSet *find(int id) const;

private:
    PQualityFlagSetRegistry();

    QVector<int> m_ids;
    std::vector<std::unique_ptr<PQualityFlagSet>> m_schemes;
};

#endif
