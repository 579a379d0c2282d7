#ifndef PNETCDFCOLLECTION_H
#define PNETCDFCOLLECTION_H

#include "collectionformats.h"
#include "pcollection.h"

#include <QString>

#include <functional>
#include <vector>

class RNetCdfSource;

// A netCDF file (a local path or a data-server URL) read as a collection
// without importing it. Stations, values, flags and error values stay in the
// file; a source that analysed it (the import layer's netCDF reader) answers
// every read. Nothing is ever written to the file: every writing operation
// keeps the base default and opening grants read access only.
//
// Side files live in "<folder><name>.Data/" beside a local file; a URL's
// side files live under the local base folder, in
// "<base>remote/<name>/<name>.Data/".
//
// Station record: FixedRecordBytes, then one uint32 sample count per data
// variable, then the meta values in meta-variable order with their byte
// lengths. The meta flags are one byte per meta variable followed by the
// station's own flag.
class PNetCdfCollection : public PCollection
{
public:
    static constexpr int FixedRecordBytes = 20;

    PNetCdfCollection(HUXCollection *frontEnd, const QString &path, const QString &localBase);
    ~PNetCdfCollection() override;

    // Takes the source that serves this collection once the files are open:
    // the source builds the variables from the set and must have been set
    // up (ready). On success the back end owns the source through release,
    // which it calls exactly once, when it closes or is destroyed; on failure
    // it keeps nothing and the caller still owns the source.
    bool attachImporter(RNetCdfSource *source, const HUXVariableSet *set,
                        std::function<void()> release);
    // None until attached and after close.
    RNetCdfSource *source() const { return m_source; }
    bool isRemote() const { return m_remote; }

    void close() override;
    HUX::Status readDataValues(HUXStation *station, int var, int valueType, double *out) override;
    HUX::Status readErrorValues(HUXStation *station, int var, int valueType, double *out) override;
    // A variable has error values where the file gives it an error
    // companion; the answer is the same for every station.
    bool hasErrorValues(int var, const quint8 *varFlags) const override;
    QString gobjectsDir() const override;
    QList<int> numericVarIndices() const override;
    QString miscDir() const override;
    QString patchesDir() const override;
    HUX::Status loadQualityFlags(HUXStation *station, int var) override;
    HUX::Status readStationData(HUXStation *station) override;
    // Into a station that has just been cleared, as PStation::readHeader
    // clears it before it asks.
    HUX::Status readStationRecord(int index, HUXStation *station) override;
    void initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                            int *countOffset, int *varFlagOffset) override;
    HUX::Status readTextValues(HUXStation *station, int var, int valueType, char *out) override;
    QBitArray varsWithErrorValues(const int *stations, int n) override;
    QString viewsDir() const override;
    int openFiles(int mode, const QByteArray &key) override;
    void setPaths(const QString &path) override;

    // The netCDF string value of a variable at a sample for a station of
    // the collection; empty unless the collection is served by a source.
    static QString ncStringValueOf(HUXCollection *collection, const HUXVariable *var, int sample);

    // The entry of the format table.
    static CollectionFormat formatEntry();

private:
    // The source's netCDF variable of a data variable; NoVariable for none.
    int mappedVariable(int var) const
    {
        return var >= 0 && static_cast<size_t>(var) < m_columns.size() ? m_columns[static_cast<size_t>(var)].k
                                                                       : sourceVariable(var);
    }
    int sourceVariable(int var) const;
    // The netCDF variable of a data variable's flags; -1 for none.
    int flagVariable(int var) const;
    // The columns of a station that the source holds in memory, values and
    // flags, loaded with its data: after the record and sample flags, which
    // flagsAfterSamples tells are the only record of the flag buffer.
    void loadHeldColumns(HUXStation *station, int n, bool flagsAfterSamples);
    // The default flags of every column after a station's n sample flags;
    // false, with nothing laid, where they are laid column by column.
    bool layDefaultFlags(RRecordBuffer *flags, int n);
    // Makes the station the source's current one; false with a recorded
    // detail when the source cannot select it.
    bool selectStationOf(HUXStation *station);
    // n values of netCDF variable k at the current station into out, the
    // samples the variable lacks as missing values.
    HUX::Status readValuesInto(int k, int n, double *out, const char *what, int var);
    void releaseSource();

    QString m_localBase;
    bool m_remote = false;
    RNetCdfSource *m_source = nullptr;
    std::function<void()> m_release;
    // The station the source was last told to make current; -1 none.
    int m_selectedStation = -1;
    int m_selectedSamples = 0;
    // What each data variable is served from, looked up once for the
    // source attached (its variable map does not change while it serves):
    // its netCDF variable as mappedVariable answers, the netCDF variable of
    // its flags, and whether it has values.
    struct Column
    {
        int k = 0;
        int flags = -1;
        bool numeric = false;
        // Whether a station's cache takes the column's values with its data
        // (a numeric data variable of a file variable or a constant), and
        // the default flag of its scheme: both asked once, not per station.
        bool heldValues = false;
        quint8 defaultFlag = 0;
    };
    std::vector<Column> m_columns;
    // The data variables whose columns have a flag variable.
    std::vector<int> m_flaggedColumns;
    // The flag values of one column of a station, kept from station to
    // station.
    std::vector<double> m_flagScratch;
    // Missing values to copy into the samples a held column lacks, one
    // row of at least a station's samples.
    std::vector<double> m_missingRow;
    // The default flags of every column for stations of m_flagImageSamples
    // samples, column after column.
    std::vector<char> m_flagImage;
    int m_flagImageSamples = -1;
};

#endif
