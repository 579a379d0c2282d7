/*
 * Lets the user compose an ordered list of patch file names and turns it into loaded RPatch
 * objects. composePatchVariable() runs the dialog on a local name list, which the dialog edits
 * directly through m_patches, then loads the files in that order and appends their axis variables
 * to the input list. Inside the dialog, processAdd() and processDelete() change the name list
 * first and refresh() then refills ListBox1 from it, so that rows and list positions agree.
 */
#include "dlgcomposepatches.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rpatch.h"

#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

DlgComposePatches::DlgComposePatches(QWidget *parent, RCollection *collection, QStringList *patches)
    : RDialog(parent), m_collection(collection), m_patches(patches)
{
    setObjectName(QStringLiteral("DlgComposePatches"));
    setWindowTitle(tr("Compose Patch Variable"));
    resize(563, 342);
    auto list = [this](const char *name) {
        auto *w = new QListWidget(this);
        w->setObjectName(QLatin1String(name));
        QFont f = w->font();
        f.setPointSize(8);
        w->setFont(f);
        return w;
    };
    auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    ListBox1 = list("ListBox1");
    ListBox2 = list("ListBox2");
    PushButton5 = button(tr("<<"), "PushButton5");
    PushButton4 = button(tr(">>"), "PushButton4");
    PushButton3 = button(tr("Help"), "PushButton3");
    PushButton1 = button(tr("OK"), "PushButton1");
    PushButton2 = button(tr("Cancel"), "PushButton2");
    // Without auto-default, Enter on a focused << or >> goes on to the default button, OK, instead
    // of adding or removing a file.
    PushButton5->setAutoDefault(false);
    PushButton4->setAutoDefault(false);
    PushButton1->setDefault(true);

    auto *defined = new QGroupBox(tr("Already Defined"), this);
    defined->setObjectName(QStringLiteral("GroupBox1"));
    (new QVBoxLayout(defined))->addWidget(ListBox1);
    auto *choices = new QGroupBox(tr("Choices"), this);
    choices->setObjectName(QStringLiteral("GroupBox1_2"));
    (new QVBoxLayout(choices))->addWidget(ListBox2);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(PushButton5);
    middle->addWidget(PushButton4);
    middle->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(defined);
    row->addLayout(middle);
    row->addWidget(choices);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(PushButton3);
    buttons->addStretch();
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(line);
    layout->addLayout(buttons);

    setHelpButton(PushButton3, QStringLiteral("IDH_ComposePatches"));
    connect(ListBox1, &QListWidget::doubleClicked, this, &DlgComposePatches::processDelete);
    connect(ListBox2, &QListWidget::doubleClicked, this, &DlgComposePatches::processAdd);
    connect(PushButton5, &QPushButton::clicked, this, &DlgComposePatches::processAdd);
    connect(PushButton4, &QPushButton::clicked, this, &DlgComposePatches::processDelete);
    connect(PushButton1, &QPushButton::clicked, this, &DlgComposePatches::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgComposePatches::reject);

    ListBox2->clear();
    if (m_collection) {
        const QDir folder(m_collection->patchesDir());
        ListBox2->addItems(folder.entryList({QStringLiteral("*.ptc")}));
    }
    // The names live in the caller's list, which must outlive the dialog; whatever it held is
    // dropped before the first refresh().
    m_patches->clear();
    refresh();
}

void DlgComposePatches::refresh()
{
    ListBox1->clear();
    ListBox1->addItems(*m_patches);
    // Only the highlight goes: the current row of ListBox2 stays, so pressing << again adds the
    // same file once more.
    ListBox2->clearSelection();
}

void DlgComposePatches::processAdd()
{
    const int row = ListBox2->currentRow();
    if (row < 0 || row >= ListBox2->count())
        return;
    m_patches->append(ListBox2->item(row)->text());
    refresh();
}

// Removes by position, not by name, so a repeated file loses just the chosen entry: with a, b, a
// and row 2 the list becomes a, b. The row is read first because refresh() empties ListBox1 and
// with it the current row.
void DlgComposePatches::processDelete()
{
    const int row = ListBox1->currentRow();
    if (row < 0)
        return;
    if (row < m_patches->size())
        m_patches->removeAt(row);
    refresh();
}

void DlgComposePatches::accept()
{
    if (m_patches->isEmpty())
        reject();
    else
        RDialog::accept();
}

bool composePatchVariable(QWidget *parent, RCollection *collection, QVector<int> *inputs,
                          QList<RPatch *> **patches, QString *why)
{
    // collection must not be null here, though the dialog itself accepts null. Looking for files
    // first spares the user a dialog with nothing to choose.
    const QDir folder(collection->patchesDir());
    if (folder.entryList({QStringLiteral("*.ptc")}).isEmpty()) {
        *why = QStringLiteral("No *.ptc file(s) found!");
        return false;
    }
    QStringList names;
    DlgComposePatches dialog(parent, collection, &names);
    if (dialog.exec() != QDialog::Accepted) {
        *why = QStringLiteral("No *.ptc file(s) selected!");
        return false;
    }
    // The unique_ptr frees only the list, not the patches its raw pointers lead to, so the failure
    // returns in the loop call release() first. The patch being read is still held by its own
    // unique_ptr.
    auto list = std::make_unique<QList<RPatch *>>();
    auto release = [&list] { qDeleteAll(*list); };
    // Positions are collected in a copy, so a failure at a later file leaves *inputs as it was.
    QVector<int> added = *inputs;
    const QList<HUXVariable *> variables = collection->variables();
    for (const QString &name : qAsConst(names)) {
        auto patch = std::make_unique<RPatch>();
        const QString path = folder.filePath(name);
        if (!patch->load(path)) {
            release();
            *why = QStringLiteral("The patch file %1 cannot be read.").arg(path);
            return false;
        }
        const int x = indexOfVariable(variables, patch->xName);
        const int y = indexOfVariable(variables, patch->yName);
        if (x < 0 || y < 0) {
            release();
            *why = QStringLiteral("Variable \"%1\" of the patch file %2 is not in the collection.")
                       .arg(x < 0 ? patch->xName : patch->yName, name);
            return false;
        }
        // The size before the append is the index the variable is about to get: with 3 inputs
        // already present the first patch gets xInput 3 and yInput 4, the second 5 and 6. A
        // variable used by two patches is appended twice.
        patch->xInput = added.size();
        added << x;
        patch->yInput = added.size();
        added << y;
        list->append(patch.release());
    }
    *inputs = added;
    *patches = list.release();
    return true;
}
