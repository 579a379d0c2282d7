#ifndef RDOCKWIDGET_H
#define RDOCKWIDGET_H

#include <QColor>
#include <QDockWidget>
#include <QList>
#include <QString>
#include <QStringList>

class HUXVariable;
class RCollection;
class RDockWidgetTable;
class RDockWidgetTitleBar;
class RMainWindow;

// One of the main window's dock windows beside the canvas: the current
// station's metadata, the current sample's values with flags and infos, or
// the view's isosurface values at the current station. Each shows a table
// that is rebuilt when the variables change and refilled when the current
// station or sample does; link values open in the browser.
class RDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    enum Kind { StationDock = 0, IsosurfaceDock = 1, SampleDock = 2 };
    // A row that shows no variable.
    static constexpr int NoVariableRow = int(0x80000002u);
    // Link cells are drawn in this colour, and the colour is what makes a
    // cell clickable.
    static QColor linkColor() { return QColor(50, 50, 255); }
    // The colour of the info mark of a cell that is no link.
    static QColor infoColor() { return QColor(125, 125, 200); }
    // The circled small letter i of the info column.
    static constexpr ushort InfoMark = 0x24D8;

    RDockWidget(RMainWindow *mainWindow, RCollection *collection, int kind, int width);
    ~RDockWidget() override;

    RMainWindow *mainWindow() const { return m_mainWindow; }
    int kind() const { return m_kind; }
    RDockWidgetTable *table() const { return m_table; }
    RDockWidgetTitleBar *titleBar() const { return m_titleBar; }
    RCollection *collection() const { return m_collection; }
    bool hasAccessionRow() const { return m_hasAccessionRow; }
    int fixedRowCount() const { return m_fixedRows; }
    const QList<int> &rowIds() const { return m_rowIds; }
    int lastIndex() const { return m_lastIndex; }
    // -1 makes the next update show the selection again.
    void setLastIndex(int index) { m_lastIndex = index; }

    void rebuildTable();
    void updateValues();
    void clearValues();
    void updateSizeLimits();
    int contentHeight() const;

    // The text a cell stands for: its displayed text, except the sample
    // dock's label column (the variable's codes) and info column (the info
    // text).
    QString cellText(int row, int column) const;
    bool isLinkCell(int row, int column) const;
    bool isLocalFileLink(int row, int column) const;
    QStringList linkTargets(int row, int column) const;
    QStringList localFilePaths(int row, const QStringList &entries) const;
    // The address of one link entry of a row label; empty when there is
    // none. Entries that name a DOI host without a scheme get "https://".
    static QString linkUrl(const QString &label, const QString &entry);
    // Opens the link of a cell in the browser; false when nothing opened.
    bool openLink(int row, int column);

    static QColor flagColor(quint8 flag, const HUXVariable *var);

    // The info text of a sample-dock row as the table last showed it.
    QString infoText(int row) const { return m_infoTexts.value(row); }

public slots:
    void groupLabelClicked(const QPoint &pos);

private:
    HUXVariable *rowVariable(int row) const;
    int rowMetaVarType(int row) const;
    void buildStationRows();
    void buildIsosurfaceRows();
    void buildSampleRows();
    void showStation();
    void showIsosurfaceValues();
    void showSample();

    RMainWindow *m_mainWindow;
    RCollection *m_collection;
    bool m_hasAccessionRow = false;
    int m_kind;
    RDockWidgetTable *m_table = nullptr;
    RDockWidgetTitleBar *m_titleBar = nullptr;
    int m_lastIndex = -1;
    int m_fixedRows = 6;
    QList<HUXVariable *> m_extraMeta;
    QList<int> m_rowIds;
    // The sample dock's info texts per row (the cell shows only a mark).
    QStringList m_infoTexts;
};

#endif
