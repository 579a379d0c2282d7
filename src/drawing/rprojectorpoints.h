#ifndef RPROJECTORPOINTS_H
#define RPROJECTORPOINTS_H

#include "rpointprojection.h"

class RProjector;

// A window's axis transform as the traced and stored lines of the
// estimation layer see it. Linear axes leave the points as they are, so
// only other transforms (logarithmic or stretched axes, maps) project; a
// missing projector projects nothing and converts every point unchanged.
// The projector is not owned and must outlive the adapter.
class RProjectorPoints : public RPointProjection
{
public:
    explicit RProjectorPoints(const RProjector *projector) : m_projector(projector) {}

    bool projects() const override;
    bool project(double &x, double &y) const override;
    bool unproject(double &x, double &y) const override;

private:
    const RProjector *m_projector;
};

#endif
