#ifndef BATCHACTIONBUTTONS_H
#define BATCHACTIONBUTTONS_H

// The button row the per-item action dialogs of a batch edit share:
// Apply, Apply to All, Keep (the default and only auto-default button) and
// Cancel.

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace batchactions {

struct Buttons
{
    QPushButton *apply;
    QPushButton *applyToAll;
    QPushButton *keep;
    QPushButton *cancel;
    QHBoxLayout *row;
};

Buttons makeButtons(QWidget *dialog);

} // namespace batchactions

#endif
