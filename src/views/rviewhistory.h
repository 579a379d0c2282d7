#ifndef RVIEWHISTORY_H
#define RVIEWHISTORY_H

// The change history of a view (undo and redo).
class RViewHistory
{
public:
    RViewHistory() = default;
};

#endif
