#ifndef RQUALITYFLAGPROMPT_H
#define RQUALITYFLAGPROMPT_H

#include <QString>

class HUXQualityFlagSet;

// How the flag rewrites ask for the new flag: the flag dialog of the main
// window, or what a test or a batch run answers. Flags are indices within
// the scheme.
class RQualityFlagPrompt
{
public:
    struct Choice
    {
        int newFlag = -1;
        // 0 every sample, 1 samples whose flag is the comparison flag, 2
        // those whose flag is not.
        int mode = 0;
        int comparisonFlag = -1;
    };

    virtual ~RQualityFlagPrompt() = default;
    // False when the user cancelled. initialFlag -1 selects none; without
    // the mode choice the mode is 0.
    virtual bool chooseFlag(const QString &heading, const HUXQualityFlagSet &scheme, int initialFlag,
                            bool withMode, Choice *choice) = 0;
};

#endif
