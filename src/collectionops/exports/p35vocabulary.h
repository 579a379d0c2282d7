#ifndef P35VOCABULARY_H
#define P35VOCABULARY_H

#include <QMap>
#include <QString>
#include <QStringList>

class RSdnImportSettings;

// One aggregated parameter of the P35 vocabulary: its code, the P06 code of
// its common unit, its texts and the P01 codes of the parameters that feed it.
struct P35Concept
{
    QString identifier;
    QString unitCode;
    QString label;
    QString definition;
    QStringList contributorCodes;
};

// The concepts of a P35 vocabulary file (SKOS in RDF/XML, element names
// matched with their prefixes, no namespace processing):
//   document element
//     skos:Collection
//       owl:versionInfo            version number
//       skos:member  (each)
//         skos:Concept
//           owl:deprecated         "true": ignored
//           skos:prefLabel, dc:identifier (ends in "::EPC<n>"), skos:definition
//           skos:related  rdf:resource   the unit (first one), required
//           skos:narrower rdf:resource   the contributing P01 parameters
// Concepts are kept under the negated EPC number, so they iterate from the
// highest number to the lowest; a later concept of the same number wins.
class P35Vocabulary
{
public:
    P35Vocabulary(const QString &path, RSdnImportSettings *settings);
    ~P35Vocabulary();
    P35Vocabulary(const P35Vocabulary &) = delete;
    P35Vocabulary &operator=(const P35Vocabulary &) = delete;

    // Replaces the concepts by those of the file; the number held afterwards.
    int read(const QString &path);
    // The version number of the file, -1 when it has none.
    static int fileVersion(const QString &path);

    const QMap<int, P35Concept *> &concepts() const { return m_concepts; }
    RSdnImportSettings *importSettings() const { return m_settings; }
    // The units text the import settings give for a P06 code, else the code.
    QString unitText(const QString &unitCode) const;

private:
    void clear();

    QMap<int, P35Concept *> m_concepts;
    RSdnImportSettings *m_settings;
};

#endif
