#include "rpostscriptwriter.h"

#include "fileutils.h"
#include "huxerror.h"
#include "platform.h"
#include "rpstextsettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

QString &nativeFontValue()
{
    static QString name = QStringLiteral("Arial-Bold");
    return name;
}

QString &prologPathValue()
{
    static QString path;
    return path;
}

const RPsTextSettings *&textSettingsValue()
{
    static const RPsTextSettings *settings = nullptr;
    return settings;
}

struct Orientation
{
    double magnification;
    double xOffset;
    double yOffset;
    int left, right, bottom, top; // printable rectangle for fitting, points
    double stampBase;
    double stampRight;
};

const Orientation Portrait{0.6, 4.0, 15.0, 40, 568, 40, 800, 1.75, 18.0};
const Orientation Landscape{0.9, 2.0, 2.0, 40, 800, 40, 560, 1.4, 25.0};

const Orientation &orientation(bool portrait)
{
    return portrait ? Portrait : Landscape;
}

// Numbers in the shortest general form with six significant digits, as
// printf's %g writes them in the C locale.
QString g(double value)
{
    return QString::number(value, 'g', 6);
}

QString timeStamp()
{
    return QLocale::c().toString(QDateTime::currentDateTime(),
                                 QStringLiteral("MMM/dd/yyyy hh:mm:ss"));
}

// Paths and user names may hold parentheses or backslashes, which would end
// or bend a PostScript string.
QString psString(const QString &text)
{
    return RPostScriptWriter::escapeStringDelimiters(text);
}

struct Escape
{
    char16_t character;
    const char *replacement;
};

const Escape Escapes[] = {
    {0x00E4, "~\"a"}, {0x00C4, "~\"A"}, {0x00F6, "~\"o"}, {0x00D6, "~\"O"},
    {0x00FC, "~\"u"}, {0x00DC, "~\"U"}, {0x00DF, "\\337"}, {0x00B0, "\\312"},
    {0x2030, "\\275"}, {0x00B1, "~$\\261~#"}, {0x00A9, "~$\\323~#"}, {0x222B, "~$\\362~#"},
};

// Page points of a box edge, rounded away from the box's inside. An edge
// within a tenth of a point of a whole point stays that point: the marks
// themselves sit on whole hundredths of a centimetre, which never reach
// further out than that.
int outwardDown(double value)
{
    return static_cast<int>(std::floor(value + 0.1));
}

int outwardUp(double value)
{
    return static_cast<int>(std::ceil(value - 0.1));
}

} // namespace

RPostScriptWriter::RPostScriptWriter()
{
    const RPsTextSettings *settings = textSettingsValue();
    fontName = settings ? settings->postScriptFontName() : QStringLiteral("Arial-BoldItalic");
}

RPostScriptWriter::~RPostScriptWriter() = default;

bool RPostScriptWriter::isOpen() const
{
    return device && device->isOpen();
}

HUX::Status RPostScriptWriter::deviceStatus() const
{
    const HUX::Status status = statusFromFileError(device->error());
    return status == HUX::NoErr ? HUX::FileWriteErr : status;
}

HUX::Status RPostScriptWriter::open(const QString &path, bool portrait, const QRect &boundingBox,
                                    double fontFactor, bool eps)
{
    // The previous file gets its trailer: a second open must not leave a
    // document without its closing lines behind.
    if (isOpen()) {
        const HUX::Status status = finish();
        if (status != HUX::NoErr)
            return status;
    }
    device.reset();

    const QString prolog = prologPathValue();
    if (prolog.isEmpty() || !QFileInfo(prolog).isFile())
        return HUX::fail(HUX::PSPreambleNotFound,
                         QStringLiteral("PostScript prolog \"%1\" not found").arg(prolog));

    const QFileInfo target(path);
    removableOutput = !target.exists() || (target.isFile() && !target.isSymLink());
    device = std::make_unique<QFile>(path);
    if (!device->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        const HUX::Status status = statusFromFileError(device->error());
        return HUX::fail(status == HUX::NoErr ? HUX::FileOpenErr : status,
                         QStringLiteral("%1 cannot be written: %2").arg(path, device->errorString()));
    }
    documentName = target.fileName();

    HUX::Status status = writeHeader(portrait, boundingBox, fontFactor, eps);
    // Text already written may still sit in the buffer; a full disk shows
    // only when it is flushed.
    if (status == HUX::NoErr && !device->flush())
        status = deviceStatus();
    if (status != HUX::NoErr) {
        device->close();
        if (removableOutput)
            device->remove();
        device.reset();
        return HUX::fail(status, QStringLiteral("the PostScript header of %1 cannot be written")
                                     .arg(path));
    }
    return HUX::NoErr;
}

HUX::Status RPostScriptWriter::writeHeader(bool portrait, const QRect &box, double fontFactor,
                                           bool eps)
{
    QString head = QStringLiteral("%!PS-Adobe-3.0");
    if (eps)
        head += QStringLiteral(" EPSF-3.0");
    head += QStringLiteral("\n%%Title: ") + documentName;
    head += QStringLiteral("\n%%Creator: ") + QCoreApplication::applicationName() +
            QStringLiteral(", ") + QCoreApplication::applicationVersion();
    head += QStringLiteral("\n%%CreationDate: ") + timeStamp();
    head += QStringLiteral("\n%%Pages: 1\n%%DocumentFonts: ") + fontName + QLatin1Char(' ') +
            nativeFontValue();
    head += QStringLiteral("\n%%BoundingBox: %1 %2 %3 %4\n%%EndComments\n")
                .arg(box.left())
                .arg(box.bottom())
                .arg(box.right())
                .arg(box.top());
    HUX::Status status = write(head);
    if (status == HUX::NoErr)
        status = copyProlog();
    if (status != HUX::NoErr)
        return status;

    QString page = QStringLiteral("%%Page: 1 1\n%%PageOrientation: ");
    page += portrait ? QStringLiteral("Portrait") : QStringLiteral("Landscape");
    page += QStringLiteral("\n%<Document=") + documentName + QStringLiteral(">\nBeginPlot\n");
    page += QStringLiteral("/usrclip? false def /usrrot? ");
    page += portrait ? QStringLiteral("false") : QStringLiteral("true");
    page += QStringLiteral(" def \n/scalefak ") + g(magnification) + QStringLiteral(" def /lenfak ") +
            g(magnification) + QStringLiteral(" def \n");
    page += QStringLiteral("/xOrigin 0 def /yOrigin 0 def /fontfak ") + g(fontFactor) +
            QStringLiteral(" def \n");
    page += QStringLiteral("/dfltFont (") + fontName + QStringLiteral(") def \n");
    page += QStringLiteral("/nativeFont (") + nativeFontValue() + QStringLiteral(") def \n");
    return write(page);
}

HUX::Status RPostScriptWriter::copyProlog()
{
    QFile prolog(prologPathValue());
    if (!prolog.open(QIODevice::ReadOnly | QIODevice::Text))
        return HUX::fail(HUX::FileOpenErr,
                         QStringLiteral("%1 cannot be opened").arg(prolog.fileName()));
    std::vector<char> block(4096);
    for (;;) {
        const qint64 got = prolog.read(block.data(), static_cast<qint64>(block.size()));
        if (got < 0)
            return HUX::fail(HUX::FileReadErr,
                             QStringLiteral("%1 cannot be read").arg(prolog.fileName()));
        if (got == 0)
            return HUX::NoErr;
        if (device->write(block.data(), got) != got)
            return deviceStatus();
    }
}

HUX::Status RPostScriptWriter::finish()
{
    if (!isOpen()) {
        device.reset();
        return HUX::FileWriteErr;
    }
    HUX::Status status = write(QStringLiteral("%<Document=") + documentName +
                               QStringLiteral(">\n\nshowpage\nEndPlot\n\n%%Trailer\n"));
    if (status == HUX::NoErr && !device->flush())
        status = deviceStatus();
    device->close();
    if (status == HUX::NoErr && device->error() != QFileDevice::NoError)
        status = deviceStatus();
    device.reset();
    if (status != HUX::NoErr)
        return HUX::fail(status, QStringLiteral("%1 cannot be written").arg(documentName));
    return HUX::NoErr;
}

HUX::Status RPostScriptWriter::writeBytes(const QByteArray &bytes)
{
    if (!isOpen() || bytes.isEmpty())
        return HUX::FileWriteErr;
    if (device->write(bytes) != bytes.size())
        return deviceStatus();
    return HUX::NoErr;
}

HUX::Status RPostScriptWriter::write(const QString &text)
{
    return writeBytes(text.toLatin1());
}

HUX::Status RPostScriptWriter::write(const char *text)
{
    return writeBytes(text ? QByteArray(text) : QByteArray());
}

HUX::Status RPostScriptWriter::printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return HUX::FileWriteErr;
    }
    QByteArray text(length + 1, '\0');
    std::vsnprintf(text.data(), static_cast<size_t>(length) + 1, format, again);
    va_end(again);
    text.truncate(length);
    return writeBytes(text);
}

HUX::Status RPostScriptWriter::writeLine(const QString &text)
{
    return write(text + QLatin1Char('\n'));
}

HUX::Status RPostScriptWriter::beginGroup(const QString &name, bool gsave)
{
    QString text = QStringLiteral("%<") + name + QStringLiteral(">\n");
    if (gsave)
        text += QStringLiteral("gsave\n");
    return write(text);
}

HUX::Status RPostScriptWriter::beginGroup(const char *name, bool gsave)
{
    return beginGroup(QString::fromLatin1(name), gsave);
}

HUX::Status RPostScriptWriter::endGroup(const QString &name, bool grestore)
{
    QString text = grestore ? QStringLiteral("grestore\n") : QString();
    text += QStringLiteral("%</") + name + QStringLiteral(">\n\n");
    return write(text);
}

HUX::Status RPostScriptWriter::endGroup(const char *name, bool grestore)
{
    return endGroup(QString::fromLatin1(name), grestore);
}

HUX::Status RPostScriptWriter::setColor(const QColor &color)
{
    return writeBytes(colorLine(color));
}

QByteArray RPostScriptWriter::colorLine(const QColor &color)
{
    const double r = color.redF(), gr = color.greenF(), b = color.blueF();
    if (r == gr && gr == b)
        return (g(r) + QStringLiteral(" setgray\n")).toLatin1();
    return (g(r) + QLatin1Char(' ') + g(gr) + QLatin1Char(' ') + g(b) + QStringLiteral(" S\n"))
        .toLatin1();
}

HUX::Status RPostScriptWriter::setUserSystem(double x0, double x1, double xLength, double xOrigin,
                                             double y0, double y1, double yLength, double yOrigin)
{
    return writeLine(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 UsrSys")
                         .arg(g(x0), g(x1), g(xLength), g(xOrigin + xOffset), g(y0), g(y1),
                              g(yLength), g(yOrigin + yOffset)));
}

QRect RPostScriptWriter::unturnedPageRect(const QRectF &screen, double screenHeight,
                                         double xPixelsPerCm, double yPixelsPerCm) const
{
    // A bounding box must enclose every mark: cutting the origin and the far
    // edges toward zero lost up to two points of the drawing at the right
    // and top, which viewers that crop to the box then cut off. The origin
    // stays exact and each edge is rounded outward.
    const double f = PointsPerCm * magnification;
    const double xo = f * xOffset, yo = f * yOffset;
    const double sx = f / xPixelsPerCm, sy = f / yPixelsPerCm;
    QRect r;
    r.setCoords(outwardDown(screen.left() * sx + xo),
                outwardUp((screenHeight - screen.top()) * sy + yo),
                outwardUp(screen.right() * sx + xo),
                outwardDown((screenHeight - screen.bottom()) * sy + yo));
    return r;
}

void RPostScriptWriter::pageRect(QRect &page, const QRectF &screen, double screenHeight,
                                 double xPixelsPerCm, double yPixelsPerCm, bool portrait) const
{
    const QRect r = unturnedPageRect(screen, screenHeight, xPixelsPerCm, yPixelsPerCm);
    int left = r.left(), right = r.right(), bottom = r.bottom(), top = r.top();
    if (portrait) {
        top = std::min(top, 835);
        right = std::min(right, 590);
    } else {
        left = PageWidthPoints - r.top();
        right = std::min(PageWidthPoints - r.bottom(), 590);
        bottom = r.left();
        top = std::min(r.right(), 835);
    }
    page.setCoords(std::max(left, 0), top, right, std::max(bottom, 0));
}

void RPostScriptWriter::resetToOrientation(bool portrait)
{
    const Orientation &o = orientation(portrait);
    magnification = o.magnification;
    xOffset = o.xOffset;
    yOffset = o.yOffset;
}

void RPostScriptWriter::computePageLayout(QRect &boundingBox, const QRectF &screen,
                                          double canvasWidth, double canvasHeight,
                                          double xPixelsPerCm, double yPixelsPerCm, bool portrait,
                                          bool fit)
{
    resetToOrientation(portrait);
    const Orientation &o = orientation(portrait);
    const double m0 = o.magnification;
    if (!fit) {
        const RPsTextSettings *settings = textSettingsValue();
        const QSizeF pageCm = settings ? settings->pageSize() : QSizeF(29.7, 21.0);
        magnification = m0 / std::max(canvasHeight / yPixelsPerCm / pageCm.height(),
                                      canvasWidth / xPixelsPerCm / pageCm.width());
    } else {
        // The rectangle as drawn, before the page turn and the clipping to
        // the paper: a clipped rectangle would be centred by its visible part.
        const QRect r = unturnedPageRect(screen, canvasHeight, xPixelsPerCm, yPixelsPerCm);
        const int left = r.left(), right = r.right(), bottom = r.bottom(), top = r.top();
        const double w = right - left, h = top - bottom;
        const double pw = o.right - o.left, ph = o.top - o.bottom;
        if (w > 0 && h > 0) {
            const double s = std::min(pw / w, ph / h);
            magnification = s * m0;
            xOffset += ((o.left + (pw - s * w) / 2) / magnification - left / m0) / PointsPerCm;
            yOffset += ((o.bottom + (ph - s * h) / 2) / magnification - bottom / m0) / PointsPerCm;
        }
    }
    pageRect(boundingBox, screen, canvasHeight, xPixelsPerCm, yPixelsPerCm, portrait);
}

HUX::Status RPostScriptWriter::writeCollectionStamp(bool portrait, const QString &collectionPath,
                                                    const QString &viewPath,
                                                    const QString &sectionPath,
                                                    const QString &creator, const QColor &color)
{
    const Orientation &o = orientation(portrait);
    const double m0 = o.magnification;
    double y = o.stampBase + 0.08;
    const QString rgb = g(color.redF()) + QLatin1Char(' ') + g(color.greenF()) + QLatin1Char(' ') +
                        g(color.blueF());
    const auto info = [&](const QString &path) {
        const HUX::Status status = writeLine(QStringLiteral("(%1)\n%2 %3 showstring")
                                                 .arg(psString(path), g(3.5), g(y)));
        y -= 0.23;
        return status;
    };

    HUX::Status status = beginGroup("CollectionStamp", true);
    const auto next = [&status](const auto &step) {
        if (status == HUX::NoErr)
            status = step();
    };
    next([&] {
        return writeLine(QStringLiteral("%1 magnify /fill? false def /stroke? false def "
                                        "/frame? false def\ndefault_usrsys /lorg TA_RU def "
                                        "6.2 dfltFont getfont %2")
                             .arg(g(m0 / magnification), QStringLiteral("very_thin_line")));
    });
    next([&] { return setColor(color); });
    next([&] {
        return writeLine(QStringLiteral("(%1) %2 %3 showstring")
                             .arg(psString(creator + QStringLiteral("  ") + timeStamp()),
                                  g(o.stampRight / m0), g(y)));
    });
    next([&] {
        return writeLine(QStringLiteral("11.6 dfltFont getfont %1 setTextFrameColor %1 "
                                        "setTextFillColor")
                             .arg(rgb));
    });
    next([&] { return writeLine(QStringLiteral("/fill? true def /stroke? true def 1 setgray")); });
    next([&] {
        return writeLine(
            QStringLiteral("(hux) %1 %2 showstring").arg(g(3.4), g(o.stampBase)));
    });
    next([&] {
        return writeLine(QStringLiteral(
            "/fill? false def /stroke? false def\n6.2 dfltFont getfont /lorg TA_LU def"));
    });
    next([&] { return setColor(color); });
    next([&] { return info(collectionPath); });
    next([&] { return info(viewPath); });
    if (!sectionPath.isEmpty())
        next([&] { return info(sectionPath); });
    next([&] {
        return writeLine(QStringLiteral("%1 magnify 12 SetMyFont /lorg 0 def 0 setgray")
                             .arg(g(magnification / m0)));
    });
    next([&] {
        return writeLine(QStringLiteral("/fill? false def /stroke? false def\n"
                                        "0 0 0 setTextFrameColor 1 1 1 setTextFillColor"));
    });
    next([&] { return endGroup("CollectionStamp", true); });
    return status;
}

QRect RPostScriptWriter::collectionStampBox(bool portrait, const QString &collectionPath,
                                            const QString &viewPath, const QString &sectionPath,
                                            const QString &creator) const
{
    // The prolog's text box (pagetext): the text's width plus 1.5 widths of
    // an "I", 1.25 font sizes high, placed by the anchor code; the stamp
    // draws at the orientation's own magnification. The widths are measured
    // in the metric twin of the stamp's sans font, with a tenth to spare for
    // a font of other widths.
    const Orientation &o = orientation(portrait);
    const double m0 = o.magnification;
    const double unit = PointsPerCm * m0;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    const double fontFactor = 0.725;
    QRectF box;
    const auto add = [&](const QString &text, double size, double xCm, double yCm, bool right) {
        const double em = size * fontFactor / 1000.0;
        const double w = 1.1 * (metrics.horizontalAdvance(text) + 1.5 * metrics.horizontalAdvance(
                                                                           QLatin1Char('I')))
                         * em;
        const double h = 1.25 * size * fontFactor;
        const double x = xCm * unit, y = yCm * unit;
        // Both anchors hang the text below the point; TA_RU ends it there,
        // TA_LU starts it there.
        const QRectF r(right ? x - m0 * w : x, y - m0 * h, m0 * w, m0 * h);
        box = box.isNull() ? r : box.united(r);
    };
    double y = o.stampBase + 0.08;
    add(creator + QStringLiteral("  ") + timeStamp(), 6.2, o.stampRight / m0, y, true);
    add(QStringLiteral("hux"), 11.6, 3.4, o.stampBase, true);
    QStringList lines{collectionPath, viewPath};
    if (!sectionPath.isEmpty())
        lines << sectionPath;
    for (const QString &path : qAsConst(lines)) {
        add(path, 6.2, 3.5, y, false);
        y -= 0.23;
    }
    // One point for the frame line of the logo and for rounding.
    box.adjust(-1, -1, 1, 1);
    int left = int(std::floor(box.left())), right = int(std::ceil(box.right()));
    int bottom = int(std::floor(box.top())), top = int(std::ceil(box.bottom()));
    if (!portrait) {
        const int turnedLeft = PageWidthPoints - top, turnedRight = PageWidthPoints - bottom;
        bottom = left;
        top = right;
        left = turnedLeft;
        right = turnedRight;
    }
    QRect page;
    page.setCoords(std::max(left, 0), std::min(top, 835), std::min(right, 590),
                   std::max(bottom, 0));
    return page;
}

QString RPostScriptWriter::escapeStringDelimiters(QString text)
{
    // Labels may already carry the octal codes of the prolog's fonts (the
    // degree sign of a longitude label is "\312"); those stay, and a code
    // cannot end a string. Every other backslash and every parenthesis is
    // escaped.
    auto isOctal = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); };
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            const bool code = i + 3 < text.size() && isOctal(text.at(i + 1))
                              && isOctal(text.at(i + 2)) && isOctal(text.at(i + 3));
            out += code ? QStringLiteral("\\") : QStringLiteral("\\\\");
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            out += QLatin1Char('\\');
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

void RPostScriptWriter::escapeSpecialCharacters(QString &text)
{
    if (text.isEmpty())
        return;
    // Delimiters first: the replacements below bring backslashes of their own.
    text = escapeStringDelimiters(text);
    for (const Escape &e : Escapes)
        text.replace(QChar(e.character), QLatin1String(e.replacement));
}

QString RPostScriptWriter::nativeFontName()
{
    return nativeFontValue();
}

void RPostScriptWriter::setNativeFontName(const QString &name)
{
    nativeFontValue() = name;
}

void RPostScriptWriter::setPrologPath(const QString &path)
{
    prologPathValue() = path;
}

QString RPostScriptWriter::prologPath()
{
    return prologPathValue();
}

QString RPostScriptWriter::installedPrologPath()
{
    return Platform::installationRoot() + QStringLiteral("/share/tidescope/bin_l64/Inkplot4.ps");
}

void RPostScriptWriter::setTextSettings(const RPsTextSettings *settings)
{
    textSettingsValue() = settings;
}
