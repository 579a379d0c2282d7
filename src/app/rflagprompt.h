#ifndef RFLAGPROMPT_H
#define RFLAGPROMPT_H

#include "rqualityflagprompt.h"

class QWidget;

// The main window's question for a new quality flag: the flag assignment
// dialog, with the condition on the present flags where the rewrite
// offers one.
class RFlagPrompt : public RQualityFlagPrompt
{
public:
    explicit RFlagPrompt(QWidget *parent) : m_parent(parent) {}
    bool chooseFlag(const QString &heading, const HUXQualityFlagSet &scheme, int initialFlag, bool withMode,
                    Choice *choice) override;

private:
    QWidget *m_parent;
};

#endif
