/*
 * Edits the three short stamp fields and a free comment, and remembers the stamp in the settings.
 * The constructor reads the stored fields, cleans them with stampField and puts them into both the
 * line edits and the caller's strings. accept compares the edits with those strings and, if one
 * differs, writes all three back in upper case to the strings and the settings. The comment text
 * goes only to the caller and is not stored.
 */
#include "dlgwocewhpexportstamp.h"

#include "rsettingsfile.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const char *const StampGroup = "Export WHPX";
// Limits both stampField and the line edits. The validator pattern and the prompt text in the
// constructor spell out the 3 themselves, so a new length has to be changed there too.
constexpr int StampFieldLength = 3;

// The parent widget owns the line; each call needs its own object name.
QFrame *separator(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Walks the text from the left, skips what is not allowed and stops once three characters are
// kept: "A-B,CD" gives "ABC". Case is left alone here; accept does the upper-casing.
QString DlgWoceWhpExportStamp::stampField(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (out.size() == StampFieldLength)
            break;
        // isLetterOrNumber also accepts letters and digits of other scripts, such as "é", so the
        // ASCII bound is needed as well.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c;
    }
    return out;
}

// Settings and result pointers may each be null: without settings the fields start empty, and a
// null result is skipped. The comment box starts empty whatever the caller's string holds.
DlgWoceWhpExportStamp::DlgWoceWhpExportStamp(QWidget *parent, RSettingsFile *settings,
                                             QString *division, QString *institution,
                                             QString *initials, QString *comments)
    : RDialog(parent),
      m_settings(settings),
      m_division(division),
      m_institution(institution),
      m_initials(initials),
      m_comments(comments)
{
    setObjectName(QStringLiteral("DlgWoceWhpExportStamp"));
    setWindowTitle(tr("Export to WOCE WHP Bottle File ..."));
    resize(345, 373);

    label_5 = new QLabel(tr("The following information is used for the WOCE WHP info header. Each "
                            "entry can have at most 3 characters."),
                         this);
    label_5->setObjectName(QStringLiteral("label_5"));
    label_5->setWordWrap(true);
    auto *grid = new QGridLayout;
    // The lower bound of 0 lets a field stay blank.
    const QRegularExpression stampChars(QStringLiteral("[A-Za-z0-9]{0,3}"));
    // Takes the addresses of the member pointers, so that one helper can create and assign both
    // widgets of a row. The edit is made before the label because the label needs it as its buddy
    // for the shortcut key.
    auto addRow = [&](int row, QLabel **l, const char *labelName, const QString &text, QLineEdit **e,
                      const char *editName) {
        *e = new QLineEdit(this);
        (*e)->setObjectName(QLatin1String(editName));
        (*e)->setMaxLength(StampFieldLength);
        (*e)->setValidator(new QRegularExpressionValidator(stampChars, *e));
        *l = new QLabel(text, this);
        (*l)->setObjectName(QLatin1String(labelName));
        (*l)->setBuddy(*e);
        grid->addWidget(*l, row, 0);
        grid->addWidget(*e, row, 1);
    };
    addRow(0, &label, "label", tr("&Division of Institution:"), &lineEditDivision, "lineEditDivision");
    addRow(1, &label_2, "label_2", tr("&Institution name:"), &lineEditInstitution,
           "lineEditInstitution");
    addRow(2, &label_3, "label_3", tr("I&nitials of responsible person:"), &lineEditInitials,
           "lineEditInitials");
    label_4 = new QLabel(tr("Additional Comments:"), this);
    label_4->setObjectName(QStringLiteral("label_4"));
    textEditComments = new QPlainTextEdit(this);
    textEditComments->setObjectName(QStringLiteral("textEditComments"));
    // Tab leaves the comment box instead of inserting a tab character.
    textEditComments->setTabChangesFocus(true);
    label_4->setBuddy(textEditComments);

    buttonOk = new QPushButton(tr("OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setAutoDefault(false);
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(tr("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(false);
    connect(buttonOk, &QPushButton::clicked, this, &DlgWoceWhpExportStamp::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgWoceWhpExportStamp::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_5);
    layout->addWidget(separator(this, "line"));
    layout->addLayout(grid);
    layout->addWidget(separator(this, "line_2"));
    layout->addWidget(label_4);
    layout->addWidget(textEditComments, 1);
    layout->addLayout(buttons);
    setTabOrder(lineEditDivision, lineEditInstitution);
    setTabOrder(lineEditInstitution, lineEditInitials);
    setTabOrder(lineEditInitials, textEditComments);

    // The group must be chosen before stored() reads its keys below. accept chooses it again
    // before writing and does not rely on this call.
    if (m_settings)
        m_settings->setGroup(QLatin1String(StampGroup));
    // Stored text passes through the same filter as typed text, so an entry edited by hand in the
    // settings cannot bring in a comma or a fourth character.
    auto stored = [this](const char *key) {
        return m_settings ? stampField(m_settings->stringValue(QLatin1String(key)).trimmed())
                          : QString();
    };
    const QString values[] = {stored("Division"), stored("Institution"), stored("Initials")};
    QString *targets[] = {m_division, m_institution, m_initials};
    QLineEdit *edits[] = {lineEditDivision, lineEditInstitution, lineEditInitials};
    for (int i = 0; i < 3; ++i) {
        // Replaces whatever the caller passed in, and does so even if the dialog is cancelled
        // later. accept depends on it, since these strings are its record of the starting values.
        if (targets[i])
            *targets[i] = values[i];
        edits[i]->setText(values[i]);
    }
    lineEditDivision->selectAll();
}

// The comment is handed over on every OK, while the stamp is written only when at least one field
// differs from its starting value.
void DlgWoceWhpExportStamp::accept()
{
    if (m_comments)
        *m_comments = textEditComments->toPlainText();
    QString *targets[] = {m_division, m_institution, m_initials};
    const QLineEdit *edits[] = {lineEditDivision, lineEditInstitution, lineEditInitials};
    const char *keys[] = {"Division", "Institution", "Initials"};
    bool same = true;
    for (int i = 0; i < 3; ++i) {
        // A null target counts as empty text, so a non-blank entry in that field is taken as a
        // change.
        const QString current = targets[i] ? *targets[i] : QString();
        // Case is ignored: a starting "abc" retyped as "ABC" is no change, and if the other fields
        // match too, strings and settings keep "abc".
        same = same && edits[i]->text().compare(current, Qt::CaseInsensitive) == 0;
    }
    if (!same) {
        if (m_settings)
            m_settings->setGroup(QLatin1String(StampGroup));
        for (int i = 0; i < 3; ++i) {
            // One changed field rewrites all three, so the untouched ones become upper case too:
            // "ab1" is stored as "AB1".
            const QString value = stampField(edits[i]->text()).toUpper();
            if (targets[i])
                *targets[i] = value;
            if (m_settings)
                m_settings->setValue(QLatin1String(keys[i]), value);
        }
    }
    RDialog::accept();
}
