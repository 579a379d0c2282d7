/*
 * Hands points to the projector even for linear axes, where projects() is false; only a null
 * projector is answered here.
 */
#include "rprojectorpoints.h"

#include "rprojector.h"

bool RProjectorPoints::projects() const { return m_projector && !m_projector->isLinear(); }

bool RProjectorPoints::project(double &x, double &y) const
{
    return m_projector ? m_projector->project(x, y) : true;
}

bool RProjectorPoints::unproject(double &x, double &y) const
{
    return m_projector ? m_projector->unproject(x, y) : true;
}
