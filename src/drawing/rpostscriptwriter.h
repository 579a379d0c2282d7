#ifndef RPOSTSCRIPTWRITER_H
#define RPOSTSCRIPTWRITER_H

#include "huxstatus.h"

#include <QColor>
#include <QFile>
#include <QRect>
#include <QRectF>
#include <QString>

#include <memory>

class RPsTextSettings;

// Writes one-page (Encapsulated) PostScript files: the header with the
// complete installed prolog "Inkplot4.ps", the named groups and lines of the
// drawing routines, the collection stamp and the trailer. Page rectangles are
// QRects in points whose bottom() is the lower and top() the upper page
// coordinate; they are built with setCoords(left, top, right, bottom), so
// that top() is the larger value.
class RPostScriptWriter
{
public:
    RPostScriptWriter();
    ~RPostScriptWriter();
    RPostScriptWriter(const RPostScriptWriter &) = delete;
    RPostScriptWriter &operator=(const RPostScriptWriter &) = delete;

    // Points per centimetre, and the page width that turns landscape pages.
    static constexpr double PointsPerCm = 28.35;
    static constexpr int PageWidthPoints = 598;

    HUX::Status open(const QString &path, bool portrait, const QRect &boundingBox,
                     double fontFactor, bool eps);
    HUX::Status finish();
    bool isOpen() const;

    void pageRect(QRect &page, const QRectF &screen, double screenHeight, double xPixelsPerCm,
                  double yPixelsPerCm, bool portrait) const;
    void computePageLayout(QRect &boundingBox, const QRectF &screen, double canvasWidth,
                           double canvasHeight, double xPixelsPerCm, double yPixelsPerCm,
                           bool portrait, bool fit);

    HUX::Status writeCollectionStamp(bool portrait, const QString &collectionPath,
                                     const QString &viewPath, const QString &sectionPath,
                                     const QString &creator, const QColor &color);
    // The page rectangle (points, as pageRect) that the collection stamp of
    // these texts covers; it stands at a fixed page position, whatever the
    // drawing's layout, so a bounding box must take it in on its own.
    QRect collectionStampBox(bool portrait, const QString &collectionPath,
                             const QString &viewPath, const QString &sectionPath,
                             const QString &creator) const;
    // Text that goes into a PostScript string: a parenthesis or backslash of
    // a label would otherwise end the string early, and whatever followed
    // would run as PostScript.
    static QString escapeStringDelimiters(QString text);
    // The delimiters, then the characters the prolog's fonts show through
    // octal codes or markup (degree, per mille, umlauts, plus-minus ...).
    static void escapeSpecialCharacters(QString &text);

    HUX::Status beginGroup(const char *name, bool gsave);
    HUX::Status beginGroup(const QString &name, bool gsave);
    HUX::Status endGroup(const char *name, bool grestore);
    HUX::Status endGroup(const QString &name, bool grestore);
    HUX::Status setColor(const QColor &color);
    // The line setColor writes, for callers that gather many lines before
    // they write them with writeBytes.
    static QByteArray colorLine(const QColor &color);
    HUX::Status setUserSystem(double x0, double x1, double xLength, double xOrigin, double y0,
                              double y1, double yLength, double yOrigin);
    HUX::Status write(const QString &text);
    HUX::Status write(const char *text);
    HUX::Status printf(const char *format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    HUX::Status writeLine(const QString &text);
    HUX::Status writeBytes(const QByteArray &bytes);

    static QString nativeFontName();
    static void setNativeFontName(const QString &name);
    static void setPrologPath(const QString &path);
    static QString prologPath();
    // Where the installation keeps the prolog: its program folder
    // (share/tidescope/bin_l64).
    static QString installedPrologPath();
    // The font settings the constructor takes the font name from, and the
    // page size from; none (the default) means the settings' defaults.
    static void setTextSettings(const RPsTextSettings *settings);

    double magnification = 0.6;
    double xOffset = 4.0;
    double yOffset = 15.0;
    QString fontName;
    QString documentName;

private:
    HUX::Status writeHeader(bool portrait, const QRect &boundingBox, double fontFactor, bool eps);
    HUX::Status copyProlog();
    HUX::Status deviceStatus() const;
    void resetToOrientation(bool portrait);
    QRect unturnedPageRect(const QRectF &screen, double screenHeight, double xPixelsPerCm,
                           double yPixelsPerCm) const;

    std::unique_ptr<QFile> device;
    // Removing a failed output is only safe for a plain file, never for a
    // device or something else the path happened to name.
    bool removableOutput = false;
};

#endif
