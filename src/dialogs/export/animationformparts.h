#ifndef ANIMATIONFORMPARTS_H
#define ANIMATIONFORMPARTS_H

class QCheckBox;
class QDialog;
class QPushButton;
class QVBoxLayout;

// The parts the animation set-up dialogs share below their own controls:
// the "Style" group with the two Z adjustment boxes and the OK / Cancel row
// (OK the default button), connected to the dialog's accept and reject.
namespace AnimationForm {

void addStyleGroup(QDialog *dialog, QVBoxLayout *layout, QCheckBox **autoZRange, QCheckBox **autoZCMap);
void addOkCancelRow(QDialog *dialog, QVBoxLayout *layout, QPushButton **ok, QPushButton **cancel);

} // namespace AnimationForm

#endif
