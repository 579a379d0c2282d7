/*
 * Turns mouse, key and menu input into calls on the shared EditorState, and shows the library's
 * memory bitmap in a scrolling view under a one-line readout. The window's constructor creates
 * that bitmap and its device context and publishes both through library globals, which the view
 * reads and the destructor clears. Swatches are drawn into the bitmap and stay there, while the
 * channel curves are painted afresh on a copy at each repaint. Menu items reach processCommand by
 * id, and mouse positions are shifted by the scroll offsets before they are compared with anything
 * on the bitmap.
 */
#include "swatchpadwindow.h"

#include "swatchpadeditor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace swatchpad {

// The Red, Green and Blue ids must stay consecutive and in Channel order, because processCommand
// computes the channel from them: CmdBlue gives 40013 - 40011 + 1 = 3, which is Blue.
enum Command {
    CmdOpen = 40001,
    CmdExit = 40002,
    CmdHelp = 40003,
    CmdVersion = 40004,
    CmdSaveAs = 40005,
    CmdRed = 40011,
    CmdGreen = 40012,
    CmdBlue = 40013,
    CmdControlPoints = 40014,
    CmdSynchronize = 40015,
    CmdBathymetry = 40016,
    CmdTopography = 40017
};

ClientView::ClientView(QWidget *parent) : PWClientArea(parent)
{
    setFrameShape(QFrame::StyledPanel);
    horizontalScrollBar()->setSingleStep(5);
    verticalScrollBar()->setSingleStep(5);
    // Without tracking, Qt sends moves only while a button is held, and the hover readout would
    // stand still.
    viewport()->setMouseTracking(true);
    // paintEvent covers the whole viewport on both of its paths, so Qt need not erase the
    // background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Cuts the visible part out of the bitmap and draws the curves on that copy, so moving a curve
// needs just a repaint and never a restoration of the swatches beneath it.
void ClientView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QImage *bitmap = pwDCImage(hdcMem);
    if (!bitmap) {
        painter.fillRect(viewport()->rect(), QColor(227, 227, 227));
        return;
    }
    // Where the viewport reaches past the bitmap's edge, QImage::copy fills the remainder with
    // zero pixels.
    QImage frame = bitmap->copy(iHscrollPos, iVscrollPos, viewport()->width(), viewport()->height());
    HDC dc = pwCreateImageDC(&frame);
    drawChannelCurves(dc, iHscrollPos, iVscrollPos);
    pwDeleteDC(dc);
    painter.drawImage(0, 0, frame);
}

// Viewport to bitmap coordinates: with the view scrolled down by 300, a click at y = 20 is bitmap
// row 320.
QPoint ClientView::bitmapPoint(const QPoint &p) const
{
    return QPoint(p.x() + iHscrollPos, p.y() + iVscrollPos);
}

void ClientView::mouseMoveEvent(QMouseEvent *event)
{
    // Bit 1 is the left button and bit 2 the right, so both together give 3.
    CM_Bstatus = ((event->buttons() & Qt::LeftButton) ? 1 : 0) | ((event->buttons() & Qt::RightButton) ? 2 : 0);
    CM_Xpos = event->pos().x();
    CM_Ypos = event->pos().y();
    const QPoint b = bitmapPoint(event->pos());
    EditorState &s = editor();
    s.hoverIndex = s.viewState == NoPalette ? -1 : hoverIndexAt(b.x(), b.y());
    if (hWndClientText)
        hWndClientText->update();
    // A drag starts once the pointer is more than 3 pixels from the grab point, counted across
    // plus down: 2 and 1 do nothing, 2 and 2 move the control point. This keeps a slightly shaky
    // click from shifting it at every move event.
    if (s.viewState == Dragging && std::abs(b.x() - s.grabPoint.x) + std::abs(b.y() - s.grabPoint.y) > 3) {
        dragControlPoint(b.x(), b.y());
        viewport()->update();
    }
}

void ClientView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The library's input queue takes viewport coordinates, and just while inputDone is 0; the hit
    // test below uses bitmap coordinates instead. The first argument is 1 for a press and -1 for a
    // release.
    if (mCGS.inputDone == 0)
        KBAddKey(1, event->pos().x(), event->pos().y());
    CM_Bstatus = 1;
    CM_Xpos = event->pos().x();
    CM_Ypos = event->pos().y();
    const QPoint b = bitmapPoint(event->pos());
    EditorState &s = editor();
    const int hit = hitControlPoint(b.x(), b.y());
    if (hit >= 0) {
        s.grabbed = hit;
        s.grabPoint = PWPoint{b.x(), b.y()};
        s.viewState = Dragging;
    }
}

// Ends a drag by placing the control point at the release position. The 3-pixel threshold of the
// move handler is not applied here.
void ClientView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (mCGS.inputDone == 0)
        KBAddKey(-1, event->pos().x(), event->pos().y());
    CM_Bstatus = 0;
    CM_Xpos = event->pos().x();
    CM_Ypos = event->pos().y();
    EditorState &s = editor();
    if (s.viewState == Dragging) {
        const QPoint b = bitmapPoint(event->pos());
        dragControlPoint(b.x(), b.y());
        s.viewState = PaletteShown;
        viewport()->update();
    }
}

// Opens the colour dialog for the swatches on either side of the colour scale, 0 to 31 and 145 to
// 176. Indices 32 to 144 belong to the curves and are ignored here. The index is the one left by
// the last mouse move.
void ClientView::mouseDoubleClickEvent(QMouseEvent *event)
{
    CM_Bstatus = 0;
    CM_Xpos = event->pos().x();
    CM_Ypos = event->pos().y();
    const int index = editor().hoverIndex;
    if ((index >= 0 && index <= 31) || (index >= 145 && index <= 176)) {
        drawScaleBand();
        // With no channel selected and no drag in progress, the view is back in its plain state
        // before the modal dialog opens.
        editor().channel = NoChannel;
        editor().viewState = PaletteShown;
        UpdateView();
        if (auto *w = qobject_cast<SwatchpadWindow *>(window()))
            w->editSwatchBlock(index);
    }
}

TextPane::TextPane(QWidget *parent) : QWidget(parent)
{
}

void TextPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const EditorState &s = editor();
    if (s.hoverIndex < 0)
        return;
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(14);
    p.setFont(font);
    // Used directly as a subscript, so a hover index that is not negative has to stay below 256.
    const int i = s.hoverIndex;
    const QString line = QString::asprintf("%d: (%6.3f,%6.3f,%6.3f) / (%d,%d,%d)", i, s.value[0][i], s.value[1][i],
                                           s.value[2][i], s.byte[0][i], s.byte[1][i], s.byte[2][i]);
    p.drawText(QPoint(4, QFontMetrics(font).ascent() + 1), line);
}

SwatchpadWindow::SwatchpadWindow(const char *commandLine, QSize bitmapSize)
{
    setWindowTitle(QStringLiteral("Palette Editor"));
    hWnd = this;
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_text = new TextPane(central);
    m_client = new ClientView(central);
    layout->addWidget(m_text);
    layout->addWidget(m_client, 1);
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral("Ready"));
    statusBar()->setSizeGripEnabled(true);
    buildMenus();

    // The library and the view's handlers reach these widgets through globals, so they are set
    // before any library call below.
    hWndStatusBar = statusBar();
    hWndClient = m_client->viewport();
    hWndClientText = m_text;
    cyStatus = statusBar()->sizeHint().height();
    cyText = cyStatus + 2;
    m_text->setFixedHeight(cyText);

    // Without a given size, the bitmap takes the screen less the text line, status bar and menu
    // bar. On the 1280 by 1024 fallback, bars of 24, 22 and 22 pixels leave 1280 by 956.
    if (!bitmapSize.isValid()) {
        const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                              : QRect(0, 0, 1280, 1024);
        bitmapSize = QSize(screen.width(), screen.height() - cyText - cyStatus - menuBar()->sizeHint().height());
    }
    // The bitmap is a member because hBitmap points at it and hdcMem draws into it for the
    // window's whole life.
    m_bitmap = QImage(bitmapSize, QImage::Format_RGB32);
    m_bitmap.fill(Qt::white);
    hBitmap = &m_bitmap;
    Vbmp_size_cx = VX.bitmapPixels = m_bitmap.width();
    Vbmp_size_cy = VY.bitmapPixels = m_bitmap.height();
    VX.paperCm = 29.0f;
    VY.paperCm = 20.2f;
    // The paper size sets the scale: a bitmap 1280 pixels wide over 29 cm gives about 44 pixels
    // per cm. resizeEvent uses this value too.
    VX.pixelsPerCm = Vbmp_size_cx / VX.paperCm;
    VY.pixelsPerCm = Vbmp_size_cy / VY.paperCm;
    hdcMem = pwCreateImageDC(&m_bitmap);
    InitCGS(hdcMem, &mCGS);
    InitmemDC();

    // The view opens one page down, where the swatches are, when the bitmap
    // is taller than the window.
    QTimer::singleShot(0, m_client, [this] {
        // Runs from the event loop, when the layout has had a chance to give the scroll bar its
        // range and page step.
        m_client->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    });

    resetEditor();
    locateFolders(commandLine);
    UpdateStatusBar("Choose File->Open to open a palette file");
}

SwatchpadWindow::~SwatchpadWindow()
{
    if (hdcMem) {
        // Selecting the stock font releases the one in use, which can then be deleted ahead of its
        // device context.
        pwDeleteObject(pwSelectObject(hdcMem, pwGetStockObject(PWSystemFont)));
        pwDeleteDC(hdcMem);
    }
    // These globals refer to members and child widgets that are destroyed after this body, so none
    // may keep its old value.
    hdcMem = nullptr;
    hBitmap = nullptr;
    VCFontHDC = nullptr;
    DeleteMYPalette();
    hWnd = hWndClient = hWndClientText = hWndStatusBar = nullptr;
}

// Gives a null pointer for an id that buildMenus did not register.
QAction *SwatchpadWindow::action(int id) const
{
    return m_actions.value(id);
}

void SwatchpadWindow::buildMenus()
{
    struct Item
    {
        int id;
        const char *text;
        const char *key;
        const char *tip;
    };
    auto add = [this](QMenu *menu, const Item &item) {
        QAction *a = menu->addAction(QString::fromLatin1(item.text));
        if (item.key)
            a->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
        if (item.tip)
            a->setStatusTip(QString::fromLatin1(item.tip));
        // Copied by value, since the connected lambda outlives the temporary Item.
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { processCommand(id); });
        m_actions.insert(id, a);
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, {CmdOpen, "Open", "Ctrl+O", "Open and process a palette file."});
    add(file, {CmdSaveAs, "Save As", "Ctrl+S", "Save palette in file."});
    file->addSeparator();
    add(file, {CmdExit, "Exit", nullptr, "Exit application."});
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add(edit, {CmdRed, "Red", "R", nullptr});
    add(edit, {CmdGreen, "Green", "G", nullptr});
    add(edit, {CmdBlue, "Blue", "B", nullptr});
    edit->addSeparator();
    add(edit, {CmdBathymetry, "Use for Bathymetry", nullptr, nullptr});
    add(edit, {CmdTopography, "Use for Topography", nullptr, nullptr});
    edit->addSeparator();
    add(edit, {CmdSynchronize, "Synchronize RGB", "S", nullptr});
    add(edit, {CmdControlPoints, "# Control Pts.", "#", nullptr});
    // The state is worked out each time the menu opens, so changes of channel elsewhere need not
    // update the item.
    connect(edit, &QMenu::aboutToShow, this,
            [this] { m_actions.value(CmdSynchronize)->setEnabled(editor().channel != NoChannel); });
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, {CmdHelp, "Help Topics", "F1", "Invoke application help."});
    help->addSeparator();
    add(help, {CmdVersion, "Version", nullptr, "Show application version."});
}

void SwatchpadWindow::processCommand(int id)
{
    EditorState &s = editor();
    switch (id) {
    case CmdOpen: openPaletteFile(); break;
    case CmdSaveAs:
        if (s.colorCount > 0)
            savePaletteFile();
        break;
    case CmdExit: close(); break;
    case CmdHelp:
        QProcess::startDetached(QStringLiteral("xdg-open"), {QFile::decodeName(s.helpFile.c_str())});
        s.helpOpened = true;
        break;
    case CmdVersion: showVersion(); break;
    case CmdRed:
    case CmdGreen:
    case CmdBlue:
        if (s.viewState != NoPalette)
            selectChannel(id - CmdRed + Red);
        break;
    case CmdControlPoints: askControlPoints(); break;
    case CmdSynchronize:
        // The curve is evaluated again just when synchronizeRgb returns nonzero.
        if (synchronizeRgb())
            evaluateChannelCurve();
        break;
    case CmdBathymetry:
        if (s.viewState != NoPalette)
            useForBathymetry();
        break;
    case CmdTopography:
        if (s.viewState != NoPalette)
            useForTopography();
        break;
    default: break;
    }
    // The curves exist only in paintEvent's copy, so a changed channel or curve shows after this
    // repaint.
    m_client->viewport()->update();
}

void SwatchpadWindow::showVersion()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Version"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("HUX Palette Editor"), &dialog));
    layout->addWidget(new QLabel(QStringLiteral("Version 2.2 - October/99"), &dialog));
    layout->addWidget(new QLabel(QStringLiteral("Part of Tidescope"), &dialog));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

void SwatchpadWindow::askControlPoints()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Define No. of Control Points"));
    auto *layout = new QHBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("N:"), &dialog));
    auto *field = new QLineEdit(QString::number(editor().controlPointCount), &dialog);
    field->setObjectName(QStringLiteral("50012"));
    // Nine digits at most keep a typed number within a 32-bit int, as 999999999 still fits.
    field->setMaxLength(9);
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() == QDialog::Accepted)
        applyControlPointText(field->text().toLatin1().constData());
}

// Lets the user edit sixteen neighbouring colours through the dialog's custom colour slots. An
// index that lies in no band returns before anything is drawn.
void SwatchpadWindow::editSwatchBlock(int index)
{
    EditorState &s = editor();
    const SwatchLayout *record = nullptr;
    for (const SwatchLayout &l : s.layout)
        if (l.count > 0 && index >= l.first && index < l.first + l.count) {
            record = &l;
            break;
        }
    if (!record)
        return;
    // A band of 16 is edited whole; in other bands the window runs from 8 below the index to 7
    // above it, so index 150 gives 142 to 157.
    const int first = record->count == 16 ? record->first : index - 8;
    for (int i = 0; i < 16; ++i) {
        // The window can leave the table: index 3 in a longer band starts at -5, and the first
        // five slots all show colour 0. The write-back skips those slots, so they cannot overwrite
        // it.
        const int e = std::clamp(first + i, 0, 255);
        QColorDialog::setCustomColor(i, QColor(s.byte[0][e], s.byte[1][e], s.byte[2][e]));
    }
    const QColor initial(int(s.value[0][index] * 255), int(s.value[1][index] * 255), int(s.value[2][index] * 255));
    // The swatch in question, outlined in red.
    const int x0 = record->left + (index - record->first) * (record->right - record->left) / record->count;
    // Multiplying before dividing makes one swatch's right edge the next one's left edge. For a
    // band from 100 to 420 with 16 swatches, the fourth spans 160 to 180.
    const int x1 = record->left + (index - record->first + 1) * (record->right - record->left) / record->count;
    HPEN pen = SelectMyPen(hdcMem, PWSolid, 1, PWRGB(255, 0, 0));
    const PWPoint box[5] = {{x0, record->top}, {x1, record->top}, {x1, record->bottom}, {x0, record->bottom},
                            {x0, record->top}};
    pwPolyline(hdcMem, box, 5);
    ResetMyPen(hdcMem, pen);
    // The outline must be on screen before the modal dialog blocks this method.
    UpdateView();
    // A value outside 0 to 1 makes the QColor invalid, and the dialog then starts on black.
    QColorDialog dialog(initial.isValid() ? initial : Qt::black, this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) {
        // Results come from the sixteen custom slots; the dialog's own selected colour is not
        // read.
        for (int i = 0; i < 16; ++i) {
            const int e = first + i;
            if (e < 0 || e >= s.colorCount)
                continue;
            const QColor c = QColorDialog::customColor(i);
            const float rgb[3] = {c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f};
            // Converting a float to a byte can shift it by up to 1/255, about 0.0039, so the 0.005
            // limit keeps untouched colours at their exact floats. From an exact byte value, two
            // steps (0.0078) count as a change and one does not.
            if (std::fabs(rgb[0] - s.value[0][e]) > 0.005f || std::fabs(rgb[1] - s.value[1][e]) > 0.005f ||
                std::fabs(rgb[2] - s.value[2][e]) > 0.005f) {
                // One differing channel stores all three, floats and bytes together, so the two
                // tables agree for this entry.
                for (int ch = 0; ch < 3; ++ch) {
                    s.value[ch][e] = rgb[ch];
                    s.byte[ch][e] = (unsigned char)(ch == 0 ? c.red() : ch == 1 ? c.green() : c.blue());
                }
                s.changed = true;
            }
        }
    }
    // Needed after a cancel as well, because the red outline was drawn into the bitmap itself.
    redrawAll();
}

// The window stays open when closePalette reports false, so a cancelled or failed save does not
// lose the palette.
void SwatchpadWindow::closeEvent(QCloseEvent *event)
{
    if (!closePalette()) {
        event->ignore();
        return;
    }
    event->accept();
}

void SwatchpadWindow::keyPressEvent(QKeyEvent *event)
{
    EditorState &s = editor();
    // Escape also breaks off a drag: the next move no longer finds the Dragging state. Without a
    // palette the state stays NoPalette.
    if (event->key() == Qt::Key_Escape) {
        s.channel = NoChannel;
        if (s.viewState != NoPalette) {
            s.viewState = PaletteShown;
            redrawAll();
        }
        m_client->viewport()->update();
        return;
    }
    // Compares the typed text, so a capital P does not match. Unlike the double-click, this
    // accepts an index inside the colour scale too.
    if (event->text() == QLatin1String("p") && s.hoverIndex >= 0) {
        editSwatchBlock(s.hoverIndex);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void SwatchpadWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    cxClient = m_client->viewport()->width();
    // The boundaries sit 2.5 cm and a further 7 cm from the right, but not below half the space.
    // At 40 pixels per cm, a width of 1000 gives 900 and 620, while a width of 150 falls back to
    // 75 and 37.
    const int part1 = std::max(width() - int(2.5 * VX.pixelsPerCm), width() / 2);
    lpSBParts[1] = part1;
    lpSBParts[0] = std::max(part1 - int(7 * VX.pixelsPerCm), part1 / 2);
    lpSBParts[2] = -1;
}

void SwatchpadWindow::changeEvent(QEvent *event)
{
    // Losing activation ends pending library input, and the mouse handlers then stop queueing
    // events while inputDone is nonzero. The window's own modal dialogs can trigger this as well.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        mCGS.inputDone = 1;
    QMainWindow::changeEvent(event);
}

} // namespace swatchpad
