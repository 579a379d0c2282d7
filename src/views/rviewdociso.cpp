// The "IsoSurfaceVariables" element of view documents: the user's entries
// of the view's isosurface set, each after a comment with its label, and
// the set's own sample selection criteria.

#include "rviewdoc.h"

#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rview.h"
#include "textutils.h"
#include "xmlhelpers.h"

#include <QDomComment>

#include <algorithm>

namespace {

// Version 16 itself still counts as shared: a document of version 16 or below leaves the set's
// sample filter untouched on reading, and 17 is the first whose element supplies it.
constexpr int DocIsoLastSharedSelectionVersion = 16;

// Whole numbers as every element of the document reads them: the text as a
// real number, truncated; no number reads as 0.
int readInt(const QDomElement &e, const QString &name, int fallback)
{
    return intAttribute(e, name, fallback);
}

} // namespace

// Appends nothing at all when the set holds no more than its built-in entries, so a document
// without the element stands for a set without user entries.
void RViewDoc::writeIsoSurfaceVariables(RView *view, QDomDocument &doc, QDomElement &parent)
{
    RIsoSurface *set = view ? view->isoSurface() : nullptr;
    RCollection *collection = view ? view->collection() : nullptr;
    if (!set || !collection || set->count() <= RIsoSurface::BuiltInCount)
        return;
    QDomElement e = doc.createElement(QStringLiteral("IsoSurfaceVariables"));
    for (int id : set->ids()) { // ascending
        if (id < RIsoSurface::BuiltInCount)
            continue;
        const RIsoSurfaceVar *v = set->variable(id);
        if (!v)
            continue;
        const HUXVariable *surface = collection->variable(v->surfaceVarId());
        // The surface variable's digits decide how the level is printed. They are held to 0 to 17,
        // since 17 significant digits are enough to tell any two doubles apart; an unknown
        // variable counts as 0 digits.
        const int digits = surface ? std::clamp(surface->significantDigits(0), 0, 17) : 0;
        // A label is free text, while an XML comment must not contain a double hyphen, so it is
        // escaped before the comment node is made.
        QString label = textCodesToUnicode(v->label(false));
        escapeCommentText(label);
        e.appendChild(doc.createComment(label));
        QDomElement entry = doc.createElement(QStringLiteral("IsoVariable"));
        entry.setAttribute(QStringLiteral("var_id"), v->varId());
        entry.setAttribute(QStringLiteral("surface_var_id"), surface ? surface->id() : v->surfaceVarId());
        entry.setAttribute(QStringLiteral("surface_value"),
                           RIsoSurfaceVar::isoLevelText(v->surfaceValue(), digits).trimmed());
        e.appendChild(entry);
    }
    writeSampleSelection(view, set->sampleFilter(), doc, e);
    parent.appendChild(e);
}

// Entries are added to those the set already has; nothing is cleared here. An entry that fails the
// checks is skipped and the rest are still read.
void RViewDoc::readIsoSurfaceVariables(RView *view, int version, const QDomElement &e)
{
    RIsoSurface *set = view ? view->isoSurface() : nullptr;
    RCollection *collection = view ? view->collection() : nullptr;
    if (!set || !collection || e.isNull())
        return;
    const QList<int> numeric = collection->numericVarIds();
    for (QDomElement entry = e.firstChildElement(QStringLiteral("IsoVariable")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("IsoVariable"))) {
        // A missing id reads as 0 and then has to pass the same checks as a stored one.
        const int varId = readInt(entry, QStringLiteral("var_id"), 0);
        const int surfaceId = readInt(entry, QStringLiteral("surface_var_id"), 0);
        // Pseudo ids name the built-in entries, never a user entry.
        if (!numeric.contains(varId) || !collection->variable(varId)
            || !collection->variable(surfaceId) || RIsoSurface::isPseudoId(varId))
            continue;
        const QString level = entry.attribute(QStringLiteral("surface_value"), QStringLiteral("first"));
        set->add(new RIsoSurfaceVar(set, varId, surfaceId,
                                    RIsoSurfaceVar::isoLevelFromText(level.trimmed())),
                 HUX::MissingInt);
    }
    // The criteria are children of this same element, where the writer puts them after the
    // entries.
    if (version > DocIsoLastSharedSelectionVersion)
        set->setSampleFilter(readSampleSelection(view, version, e, nullptr));
}
