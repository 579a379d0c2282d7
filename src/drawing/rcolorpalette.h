#ifndef RCOLORPALETTE_H
#define RCOLORPALETTE_H

#include "huxstatus.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

// Up to 256 colours and the mapping of data values onto them. Drawing code
// passes colours as fractional palette indices: the whole part selects an
// entry, the fraction blends it with the next one. Data values reach the
// value scale (entries 33..143 of the default layout) through a value range
// and a tanh stretch that concentrates contrast where most values lie.
//
// Palette files are text, one colour a line: an integer index (not used;
// colours are taken in file order) and red, green and blue as fractions
// 0..1, as the palette editor writes them with "%3d %6.3f %6.3f %6.3f".
// Whatever a file does not supply (it is short, or stops at a damaged line)
// keeps the default table's colour, so no entry is ever left unset.
class RColorPalette
{
public:
    static constexpr int MaxColors = 256;
    static constexpr int DefaultColorCount = 177;

    // Roles of the default layout that the rest of the program relies on.
    enum Index {
        Black = 0,
        White = 15,
        NotANumberIndex = 15,
        GreyRampStart = 16,
        GreyRampEnd = 31,
        BelowRangeIndex = 32,
        ScaleStartIndex = 33,
        ScaleEndIndex = 143,
        AboveRangeIndex = 144,
        BathymetryStart = 145,
        BathymetryEnd = 159,
        LandGrey = 160,
        LandStart = 161,
        LandEnd = 176
    };

    static const QString DefaultName; // "Hux"
    static constexpr double DefaultRangeStart = -1e10;
    static constexpr double DefaultRangeEnd = 1e10;
    static constexpr double DefaultStretchStart = -0.1;
    static constexpr double DefaultStretchEnd = 0.1;

    // What the stretch fit reads of a histogram: bin i stands for the value
    // firstEdge + i * binWidth and holds counts[i].
    struct HistogramBins {
        int binCount = 0;
        double firstEdge = 0.0;
        double binWidth = 0.0;
        const double *counts = nullptr;
    };

    RColorPalette();
    RColorPalette(double rangeStart, double rangeEnd, double stretchStart, double stretchEnd,
                  const QString &fileName);

    // Reads a palette file. A file that cannot be opened gives the default
    // palette. Returns false, with the detail in HUX::lastErrorText(), when
    // the file could not be opened or not every line was a usable colour.
    bool load(const QString &path);
    void loadDefault();

    double valueToIndex(double value) const;
    double valueToFraction(double value) const;
    QColor colorForValue(double value) const;
    QColor colorAt(double index) const;
    QVector<QRgb> rgbTable() const;

    bool setValueRange(double start, double end);
    bool setNonLinearity(double start, double end);
    bool setRangeAndNonLinearity(double rangeStart, double rangeEnd, double stretchStart, double stretchEnd);
    void nonLinearitySliders(int *position, int *width) const;
    bool setNonLinearitySliders(int position, int width);
    bool setAutoAdjustNonLinearity(bool on);

    // Fits the stretch interval to the histogram and hands back its slider
    // values; false, with nothing changed, without a histogram or with no
    // bin to fit to.
    bool autoAdjustRange(double rangeStart, double rangeEnd, const HistogramBins *histogram, int *position,
                         int *width);

    void niceRange(double *start, double *end, double *niceStart, double *niceEnd, double *firstMajor,
                   double *minorStep, double *majorStep) const;

    // Writes the group "ColorTable": the arrays /red, /gre and /blu that the
    // prolog's shading procedures index. Works with any writer that offers
    // beginGroup, write and endGroup; returns the closing line's status.
    template <class Writer>
    HUX::Status writePostScript(Writer &writer) const
    {
        writer.beginGroup("ColorTable", false);
        writer.write(postScriptArrays().constData());
        return writer.endGroup("ColorTable", false);
    }

    const QString &name() const { return m_name; }
    int colorCount() const { return m_colorCount; }
    QColor color(int i) const { return (i >= 0 && i < MaxColors) ? m_colors[i] : QColor(); }
    double rangeMin() const { return m_rangeMin; }
    double rangeMax() const { return m_rangeMax; }
    double nonLinearityStart() const { return m_nonLinearityStart; }
    double nonLinearityEnd() const { return m_nonLinearityEnd; }
    bool autoAdjustNonLinearity() const { return m_autoAdjustNonLinearity; }

    // The text between the group lines of writePostScript.
    QByteArray postScriptArrays() const;

    // Where the installed palette files are found below the installation
    // root ("share/tidescope/include/palettes").
    static QString installedFolder();

private:
    void fillFromDefault(int first);

    QString m_name;
    double m_nonLinearityStart = DefaultStretchStart;
    double m_nonLinearityEnd = DefaultStretchEnd;
    double m_stretchSpan = 0.0;
    double m_tanhStart = 0.0;
    double m_tanhEnd = 0.0;
    double m_stretchScale = 0.0;
    double m_rangeMin = DefaultRangeStart;
    double m_rangeMax = DefaultRangeEnd;
    double m_rangeScale = 0.0;
    int m_colorCount = 0;
    QColor m_colors[MaxColors];
    bool m_autoAdjustNonLinearity = false;
};

#endif
