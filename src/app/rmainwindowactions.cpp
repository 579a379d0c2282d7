// The action table: one QAction per command id, shared by the menus, the
// key handler, the tool buttons and the dock tables.

#include "rmainwindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

// Builds the window's commands from static tables and hands them out by number. createActions()
// turns the fixed table into QAction objects in m_actionTable, then lays shortcuts, bold fonts and
// the first availability state over them in separate passes, so it has to run before the functions
// that look actions up. From then on the id is the link between the parts: action() maps it to the
// object, the window and dock functions attach those same objects to widgets, and a triggered
// action carries its id to processMenuAction(). Entries that come up at run time are made on
// demand by dynamicAction() in the same array.
const char *const RMainWindow::NotAvailableText = "This function is not available yet.";

namespace {

// One fixed action. An action that opens a dialog gets the ellipsis
// character behind its text. The entry with id RecentFilesMark stands for
// the block of recent-file actions.
struct FixedAction
{
    // Serves as the index into m_actionTable, so apart from the mark it has to be unique and lie
    // in 0 to ActionCount - 1. A second entry with the same id would delete the action made for
    // the first.
    int id;
    // Read as Latin-1, with & in front of the mnemonic letter. Texts may repeat, as "Properties"
    // does for 56 and 61, so a command is identified by its id and not by its text. Null for the
    // mark entry.
    const char *text;
    // Affects nothing but the label here: the flag decides whether createActions() appends the
    // ellipsis.
    bool dialog;
    // Status bar text, read as Latin-1. It may be empty, as for 336 and 419, and is null for the
    // mark entry.
    const char *tip;
};

// Negative on purpose of indexing: it can never be a slot of m_actionTable, and createAction()
// refuses it. Loops over the fixed table that need real ids have to skip it.
constexpr int RecentFilesMark = -1;
// Used both when the recent-file actions are made and when fixedStatusTip() is asked for one of
// their ids, so the two give the same text.
const char *const RecentFileTip = "Opens the selected HUX collection or netCDF file.";
// Lies above 0xFF and so has no Latin-1 form. It can't be written into the table texts, which go
// through fromLatin1(), and is appended as a QChar instead.
constexpr char16_t Ellipsis = 0x2026;

// In the order of creation.
const FixedAction FixedActions[] = {
    // File and collection.
    {1, "&New", true, "Creates a new HUX collection."},
    {2, "&Open", true, "Opens an existing HUX collection or netCDF file."},
    {8, "Open Re&mote", true, "Opens a netCDF file on a remote server (OPeNDAP URL)."},
    {3, "&Close", false, "Closes the current collection or netCDF file."},
    {4, "Execute Batch File", true, "Executes the commands of a command file."},
    {5, "Save Canvas As", true, "Save the canvas in a PNG, GIF, JPG, TIFF or PostScript file."},
    {11, "Save As Interrupted Map", true,
     "Saves the map or plot as interrupted map in a PNG, GIF, JPG, TIFF or PostScript file."},
    {RecentFilesMark, nullptr, false, nullptr},
    {10, "Exit", false, "Exits the program."},
    {21, "C&opy", true, "Copies the current collection to a new location."},
    {40, "Create Snapshot", true,
     "Copies the current collection to ZIP package for backup or exchange."},
    {22, "Move / Rename", true, "Moves or renames the current collection."},
    {23, "Delete", false, "Deletes the current collection."},
    {24, "&Sort and Condense", false,
     "Sorts the stations of the current collection and removes unused space."},
    {36, "NetCDF Setup", true, "Changes the set-up of the current netCDF file."},
    {37, "Clear NetCDF Cache", false, "Clears the value cache of the current netCDF file."},
    {35, "General", true, "Changes the properties of the current collection."},
    {25, "Data Variables", true, "Changes the properties of data variables."},
    {34, "Meta Variables", true, "Changes the properties of meta variables."},
    {38, "Change Password", true, "Sets or changes the password for this collection."},
    {39, "Convert to HUXCF6", true,
     "Converts this collection to the latest collection format HUXCF6."},
    {26, "Identify Key Variables", true,
     "Identifies the key variables (depth, pressure, time) of the collection."},
    {27, "Delete Current Station", false, "Deletes the current station from the collection."},
    {28, "Delete Empty Stations", false,
     "Deletes empty stations (no data for variable 2 and following) from the collection."},
    {29, "Delete Station Subset", false,
     "Deletes the currently valid stations from the collection (all stations shown in the "
     "map)."},
    {30, "Browse Info File", false, "Shows the information file of the collection."},
    {31, "Browse Inventory", false, "Shows the inventory of the collection."},
    {41, "Create Overview Plots", false, "Creates overview plots of the collection."},
    {32, "Browse Log File", false, "Shows the log file of the collection."},
    {33, "Add Log File Comment", false, "Adds a comment to the collection log file."},
    {63, "Browse Session Log File", false, "Shows the log file of this session."},

    // Filters, variables and views.
    {51, "Station Filter", true, "Selects the stations shown in the map."},
    {52, "Customize Settings", true, "Changes the sample filter of the current window."},
    {64, "Accept All Data", false, "Shows all samples regardless of their quality flags."},
    {65, "Reject Outliers", false, "Hides samples flagged as outliers."},
    {53, "Good Coverage Criteria", true, "Changes good coverage criteria of collection."},
    {54, "Derived Variables", true, "Adds, deletes or edits derived variables."},
    {55, "Isosurface Variables", true, "Adds, deletes or edits isosurface variables."},
    {61, "Properties", true, "Changes the properties of meta variables."},
    {56, "Properties", true, "Changes the properties of data variables."},
    {57, "Window Layout", false,
     "Enters window layout mode to move, resize, add or delete windows."},
    {58, "Save View", false, "Saves the current view."},
    {62, "Save View As", true, "Saves the current view under a new name."},
    {59, "Load Views", true, "Loads one or more views from view files."},
    {60, "Settings", true, "Changes the program settings."},

    // Import.
    {121, "Profiles", true,
     "Imports new data from Argo profile (v3.1) and synthetic profile (v1.0) netCDF file(s)."},
    {122, "Trajectories", true, "Imports new data from Argo trajectory netCDF file(s) (v3.1)."},
    {125, "HUX Collection", true, "Imports new data from another HUX collection."},
    {126, "CORA netCDF v3.0", true, "Imports new data from Coriolis CORA netCDF v3.0 file(s)."},
    {134, "GOCD", true, "Imports new data from GOCD netCDF v2.0 file(s)."},
    {133, "GOSUD netCDF v3", true, "Imports new data from GOSUD netCDF v3 file(s)."},
    {123, "GTSPP", true, "Imports new data from GTSPP netCDF v3.8 and v4.0 file(s)."},
    {124, "MedAtlas Formats", true, "Imports new data from MedAtlas file(s)."},
    {127, "SeaDataNet Formats", true, "Imports new data from SeaDataNet file(s)."},
    {128, "Sea-Bird CNV", true, "Imports new data from Sea-Bird CNV file(s)."},
    {129, "HUX Spreadsheet", true, "Imports new data from HUX spreadsheet file(s)."},
    {130, "WHP Bottle (exchange format)", true,
     "Imports new data from WHP bottle file(s) in exchange format."},
    {131, "WHP CTD (exchange format)", true,
     "Imports new data from WHP CTD file(s) in exchange format."},
    {132, "World Ocean Database", true,
     "Imports new data from NOAA NCEI World Ocean Database file(s) (WOD18 only)."},

    // Export.
    {166, "Station History", true, "Exports the history of the current station."},
    {165, "Station Meta Data", true,
     "Exports the metadata of the currently valid stations to a file."},
    {153, "HUX Spreadsheet File", true,
     "Exports the data of the currently valid stations to a HUX spreadsheet file."},
    {154, "HUX Collection", true,
     "Exports the data of the currently valid stations to a new HUX collection."},
    {159, "SDN Aggregated HUX Collection", true,
     "Performs SeaDataNet P35 parameter aggregation and exports the aggregated data of the "
     "currently valid stations to a new HUX collection."},
    {167, "SDN Harmonized HUX Collection", true,
     "Exports the harmonized data of the currently valid stations to a new HUX collection."},
    {168, "SDN Transposed Spreadsheet File", true,
     "Exports the data of the currently valid stations to a transposed spreadsheet file."},
    {152, "HUX 4.x Listing", true,
     "Exports the data of the currently valid stations as HUX 4.x listing."},
    {151, "HUX 3.0 Listing", true,
     "Exports the data of the currently valid stations as HUX 3.0 listing."},
    {160, "X, Y, Z Window Data", true,
     "Exports the X, Y, Z data of all plot windows to ASCII files."},
    {161, "X, Y, Z Window Data as Reference", true,
     "Exports the X, Y, Z data of all plot windows to ASCII files. These data can later be used "
     "as reference data for 'Difference from Reference' derived variables."},
    {155, "Isosurface Data", true, "Exports the isosurface data of the currently valid stations."},
    {156, "NetCDF File", true,
     "Exports the data of the currently valid stations to a netCDF file."},
    {157, "Bottle", true,
     "Exports the data of the currently valid stations to a WHP bottle exchange file."},
    {158, "CTD", true,
     "Exports the data of the currently valid stations to WHP CTD exchange files."},

    // Tools.
    {182, "Geostrophic Flows", true, "Calculates geostrophic flows along the current section."},
    {183, "3D Estimation", true, "Estimates values on a three-dimensional grid."},
    {181, "Box Averaging", true,
     "Calculates average Z-variable values (mean+-sdev) for longitude, latitude, depth boxes."},
    {187, "Range Check", true,
     "Finds samples inside or outside specified bounds and allows manual or automatic editing. "
     "Only the currently selected stations shown in the map are scanned."},
    {190, "Spike Check", true,
     "Finds spike samples and allows manual or automatic editing. Only the currently selected "
     "stations shown in the map are scanned."},
    {180, "Find Duplicate Stations", true,
     "Finds duplicate stations and writes results to file. Only the current station set is "
     "searched."},
    {188, "Compare Data Availability", true,
     "Compares the data availability with another collection."},
    {189, "Inherit View File(s)", true, "Copies view files from another collection."},
    {417, "Macro Editor", true, "Invokes the HUX macro editor."},
    {418, "Palette Editor", false, "Opens the palette editor."},
    {185, "Ocean Calculator", true, "Opens the ocean calculator."},
    {410, "List File Generator", true, "Invokes the HUX list file generator."},
    {186, "Grid File Generator", true, "Creates a grid file."},

    // Help.
    {201, "User's Guide", false, "Opens the user's guide."},
    {206, "Getting Started", false, "Opens the getting started guide."},
    {207, "HowTo Guide", false, "Opens the HowTo guide."},
    {204, "Visit HUX Website", false, "Opens the HUX website."},
    {205, "Send Bug Report", false, "Sends a bug report by e-mail."},
    {202, "How to Cite HUX", false, "Shows how to cite HUX in publications."},
    {203, "About HUX", false, "Shows the program version and copyright."},
    {208, "HUX License Agreement", false, "Shows the HUX license agreement."},
    {209, "Recent Changes", false, "Shows the recent changes of the program."},
    {210, "Check for Updates", false, "Checks whether a newer program version is available."},

    // Animation.
    {311, "Metadata Time", true,
     "Produces an animation by moving the station selection time period range."},
    {312, "Metadata Time of Year", true,
     "Produces an animation by moving the station selection time season range."},
    {314, "Variable Range", true, "Produces an animation by moving a variable range."},
    {313, "Isosurface", true, "Produces an animation by moving the isosurface."},

    // Graphics objects.
    {241, "&Annotation", false, "Adds an annotation to the current window."},
    {242, "&Line", false, "Adds a line to the current window."},
    {247, "&Symbol", false, "Adds a symbol to the current window."},
    {243, "&Rectangle", false, "Adds a rectangle to the current window."},
    {244, "&Ellipse", false, "Adds an ellipse to the current window."},
    {245, "Polyli&ne", false, "Adds a polyline to the current window."},
    {246, "Polyg&on", false, "Adds a polygon to the current window."},
    {249, "S&ymbol Set", false, "Selects a data subset and associates a symbol."},
    {251, "&GOB File", true, "Adds the graphics objects of a GOB file to the current window."},
    {252, "&CDT File", true, "Adds the lines of a CDT file to the map."},
    {253, "&Shapefile", true, "Adds the contents of a shapefile to the map."},
    {396, "Station Dots", true, "Exports the station dots of the map as graphics objects."},
    {388, "Sample Dots", true, "Exports the sample dots of the plot as graphics objects."},
    {386, "Contour Lines", true, "Exports the contour lines of the plot as graphics objects."},
    {296, "Section Bathymetry", true, "Exports the section bathymetry as graphics object."},
    {395, "Selection Polygon", true, "Exports the station selection polygon as graphics object."},
    {297, "Section Station Labels", true,
     "Exports the section station labels as graphics objects."},
    {261, "Properties", true, "Changes the properties of the selected graphics object."},
    {262, "Export Object", true, "Exports the selected graphics object to a GOB file."},
    {263, "Copy Object", false, "Copies the selected graphics object."},
    {264, "Delete Object", false, "Deletes the selected graphics object."},
    {268, "Move to Foreground", false, "Moves the selected graphics object to the foreground."},
    {266, "Move Up", false, "Moves the selected graphics object one level up."},
    {267, "Move Down", false, "Moves the selected graphics object one level down."},
    {269, "Move to Background", false, "Moves the selected graphics object to the background."},
    {265, "Delete All Objects", false, "Deletes all graphics objects of the current window."},

    // Window tools.
    {414, "Statistics", true, "Shows statistics of the data in the current window."},
    {382, "Clipboard Copy", false, "Copies the data of the current window to the clipboard."},
    {415, "Gazetteer", true, "Sets gazetteer settings and switches gazetteer on/off."},
    {270, "Manage Graphics Objects", true, "Manages the graphics objects of the current window or canvas."},
    {391, "1D Estimation", true, ""},
    {384, "2D Estimation", true,
     "Estimates Z-values at user-specified X-Y points using gridding parameters of the current "
     "plot."},
    {394, "Find Outliers (Field Check)", true,
     "Finds outlier Z-values and allows manual or automatic editing."},
    {400, "Define Patch", false,
     "Lets the user specify a X-Y polygon patch. The polygon is closed automatically."},
    {406, "Isopycnals", true, "Selects potential or neutral density isolines for current plot."},
    {162, "3D View", false, "Produces a 3D view with Depthcube."},
    {370, "Availability Information", false,
     "Shows data availability information for the entire collection, current station set, "
     "current cruise and current station."},
    {371, "Cruise Information", false, "Shows information on the current cruise."},
    {420, "Collect String Values", false,
     "Constructs the alphabetically sorted unique string value list for this meta variable and "
     "the current station set."},
    {421, "Collect String Values", false,
     "Constructs the alphabetically sorted unique string value list for this data variable and "
     "the current station set."},

    // Layout templates.
    {79, "Full Screen Map", false, "Applies a predefined window layout."},
    {80, "1 STATION Window", false, "Applies a predefined window layout."},
    {81, "2 STATION Windows", false, "Applies a predefined window layout."},
    {82, "6 STATION Windows", false, "Applies a predefined window layout."},
    {83, "1 SCATTER Window", false, "Applies a predefined window layout."},
    {84, "2 SCATTER Windows", false, "Applies a predefined window layout."},
    {85, "6 SCATTER Windows", false, "Applies a predefined window layout."},
    {86, "1 SECTION Window", false, "Applies a predefined window layout."},
    {87, "2 SECTION Windows", false, "Applies a predefined window layout."},
    {88, "3 SECTION Windows", false, "Applies a predefined window layout."},
    {89, "5 SECTION Windows", false, "Applies a predefined window layout."},
    {90, "6 SECTION Windows", false, "Applies a predefined window layout."},
    {91, "1 SURFACE Window", false, "Applies a predefined window layout."},
    {92, "2 SURFACE Windows", false, "Applies a predefined window layout."},
    {93, "3 SURFACE Windows", false, "Applies a predefined window layout."},
    {94, "5 SURFACE Windows", false, "Applies a predefined window layout."},
    {95, "8 SURFACE Windows", false, "Applies a predefined window layout."},
    {96, "11 SURFACE Windows", false, "Applies a predefined window layout."},
    {98, "1 SURFACE + 1 SCATTER Windows", false, "Applies a predefined window layout."},
    {97, "5 MIXED Windows", false, "Applies a predefined window layout."},
    {99, "From View File", false, "Applies a predefined window layout."},

    // Section and pick list.
    {292, "Define Section", false,
     "Defines a new section along a user specified track. L-MSE click adds current point, R-MSE "
     "click removes closest point. Press ENTER to accept or ESC to abort."},
    {293, "Load Section", true, "Loads a section from a section file."},
    {294, "Section Properties", true, "Changes the properties of the current section."},
    {295, "Save Section As", true, "Saves the current section in a section file."},
    {291, "Remove Section", false, "Removes the current section."},
    {221, "Add Current Station to Pick List", false, "Adds the current station to the pick list."},
    {222, "Remove Current Station from Pick List", false,
     "Removes the current station from the pick list."},
    {223, "Clear Pick List", false, "Removes all stations from the pick list."},
    {224, "Edit Pick List", true, "Opens the pick list managing dialog."},

    // Zoom, ranges and current station.
    {336, "Zoom", false, ""},
    {358, "Auto-Zoom In", false, "Zooms in and automatically reduces the X and Y ranges."},
    {357, "Auto-Zoom Out", false, "Zooms out and automatically enlarges the X and Y ranges."},
    {359, "Valid Domain", false, "Sets the map domain to the domain of the valid stations."},
    {356, "Full Domain", false, "Sets the map domain to the domain of all stations."},
    {381, "Global Map", false, "Sets the map domain to the whole globe."},
    {380, "Properties", true, ""},
    {349, "Name", true, "Selects the current station by its name."},
    {350, "Station ID", true, "Selects the current station by its station ID."},
    {346, "Accession Number", true, "Selects the current station by its accession number."},
    {419, "Redraw", false, ""},
    {338, "Full Range", false, "Sets the axes of the current plot to the full data ranges."},
    {341, "Full Range All Windows", false, "Sets the axes of all plots to the full data ranges."},
    {800, "Undo All Changes", false, "Undo All Changes"},
    {339, "Z-Zoom", false,
     "Zooms into the color bar of current plot. Drag red zoom window with the mouse, press "
     "ENTER to accept or ESC to abort."},
    {337, "Set Ranges", false, "Sets the axis ranges of the current plot."},
    {330, "X-Variable", false, "Changes the X variable of the current plot."},
    {331, "Y-Variable", false, "Changes the Y variable of the current plot."},
    {332, "Z-Variable", false, "Changes the Z variable of the current plot."},
    {401, "Display Order", true, "Changes the order of variables in the display list."},
    {402, "Display Order", true, "Changes the order of variables in the display list."},

    // Station data editing.
    {389, "Edit Metadata", true, "Edits the metadata of the current station."},
    {390, "Edit Data", true, "Edits the data values of the current variable."},
    {397, "Edit Sample Data", true, "Edits the data values of the current sample."},
    {398, "Edit Info Value", true, "Edits the info value of the current sample."},
    {352, "Current Sample by ID", true, "Selects the current sample by its ID."},
    {392, "Add New Sample", true, "Adds a new sample to the current station."},
    {393, "Delete Current Sample", false, "Deletes the current sample from the current station."},
    {430, "Assign Sample Quality Flag", false,
     "Assigns the sample quality flag value for this sample."},
    {431, "Assign Station Quality Flag", false,
     "Assigns the station quality flag value for this station."},
    {372, "Browse Station History", false, "Shows the history of the current station."},

    // Window layout.
    {342, "&Move / Resize", false, "Moves or resizes the window under the mouse."},
    {343, "Delete Window", false, "Deletes the window under the mouse."},
    {344, "Create New Window", false, "Creates a new data window."},
    {345, "Create Overlay Window", false, "Creates an overlay of the window under the mouse."},
    {273, "Move to Foreground", false, "Moves the window to the foreground."},
    {271, "Move Up", false, "Moves the window one level up."},
    {272, "Move Down", false, "Moves the window one level down."},
    {274, "Move to Background", false, "Moves the window to the background."},
    {366, "Accept", false, "Accepts the current settings and leaves window layout mode."},
    {367, "Cancel", false, "Discards any layout changes and leaves window layout mode."},

    // View tabs.
    {500, "Close This View", false, "Closes this view."},
    {501, "Close Other Views", false, "Closes all views but this one."},
    {502, "Reload View", false, "Reloads this view from its view file."},
};

// A shortcut in one of its three forms: a standard key, a text in Qt's
// portable format, or a key code.
struct Shortcut
{
    // UnknownKey means that this form is not used. The fields are tested in the order standard,
    // text, key, so a standard key wins if more than one is set.
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    // Null means that this form is not used. The pointer is kept without a copy, so the characters
    // must live as long as the Shortcut does; the string literals of the table do.
    const char *text = nullptr;
    // The fallback when the other two are unset. With 0 here as well, sequences() returns a list
    // that holds one empty key sequence, not an empty list.
    int key = 0;

    // A standard key stands for every key the platform binds to it (Close
    // is Ctrl+F4 and Ctrl+W on some), not only for the first of them.
    QList<QKeySequence> sequences() const
    {
        // The platform is asked at the time of the call, so the result may hold several keys, or
        // none if the platform binds nothing to this standard key.
        if (standard != QKeySequence::UnknownKey)
            return QKeySequence::keyBindings(standard);
        if (text)
            return {QKeySequence(QString::fromLatin1(text))};
        // In the table this form serves Qt::Key_Plus and Qt::Key_Minus. In a key text the plus
        // sign also acts as the separator between modifier and key.
        return {QKeySequence(key)};
    }
};

// Like txt() and key() below, sets one field and leaves the other two at their defaults, which is
// what lets sequences() tell the three forms apart.
Shortcut std_(QKeySequence::StandardKey k)
{
    Shortcut s;
    s.standard = k;
    return s;
}

// Expects a string that outlives the result, since the pointer alone is stored.
Shortcut txt(const char *t)
{
    Shortcut s;
    s.text = t;
    return s;
}

Shortcut key(int k)
{
    Shortcut s;
    s.key = k;
    return s;
}

// Ties a list of keys to one command. createActions() uses the id as an index and dereferences the
// slot without a test, so an id listed here must also have an entry in FixedActions.
struct ActionShortcuts
{
    int id;
    // The order is kept up to the QAction. Different ids may list the same keys, as 338, 341 and
    // 356 do with Ctrl+F; duplicates are removed within one id and not across ids.
    QVector<Shortcut> keys;
};

// The first shortcut of a list is the one the menus show.
const QVector<ActionShortcuts> &shortcutTable()
{
    // Built on the first call and then shared by reference. Standard keys are stored as enum
    // values here and are turned into real key sequences later, when createActions() calls
    // sequences().
    static const QVector<ActionShortcuts> table = {
        {1, {std_(QKeySequence::New)}},
        {2, {std_(QKeySequence::Open)}},
        {3, {std_(QKeySequence::Close)}},
        {5, {std_(QKeySequence::Save)}},
        {51, {txt("Alt+S")}},
        {52, {txt("Shift+S")}},
        {54, {txt("Alt+D")}},
        {56, {txt("Alt+P"), txt("Ctrl+Alt+P")}},
        {57, {txt("Alt+W")}},
        {59, {txt("Shift+L")}},
        {61, {txt("Alt+P"), txt("Ctrl+Alt+P")}},
        {79, {txt("F8")}},
        {82, {txt("F9")}},
        {84, {txt("F10")}},
        {88, {txt("F11")}},
        {91, {txt("F12")}},
        {201, {std_(QKeySequence::HelpContents)}},
        {221, {key(Qt::Key_Plus), txt("Enter"), txt("Return")}},
        {222, {key(Qt::Key_Minus), std_(QKeySequence::Delete), txt("Backspace")}},
        {241, {txt("Ctrl+A")}},
        {261, {txt("Alt+P"), txt("Ctrl+Alt+P")}},
        {263, {std_(QKeySequence::Copy)}},
        {264, {std_(QKeySequence::Delete), txt("Backspace")}},
        {330, {txt("X")}},
        {331, {txt("Y")}},
        {332, {txt("Z")}},
        {338, {txt("Ctrl+F")}},
        {341, {txt("Ctrl+F")}},
        {342, {txt("Ctrl+R")}},
        {343, {std_(QKeySequence::Delete), txt("Backspace")}},
        {346, {txt(".")}},
        {350, {txt("#")}},
        {356, {txt("Ctrl+F")}},
        {357, {std_(QKeySequence::ZoomOut)}},
        {358, {std_(QKeySequence::ZoomIn)}},
        {366, {txt("Enter"), txt("Return")}},
        {367, {txt("ESC")}},
        {380, {txt("Alt+P"), txt("Ctrl+Alt+P")}},
        {382, {std_(QKeySequence::Copy)}},
        {389, {txt("Shift+E")}},
        {390, {txt("Shift+E")}},
        {414, {txt("F4")}},
        {419, {txt("F5")}},
        {800, {txt("Alt+Z")}},
    };
    return table;
}

// Commands whose text is set in bold. Every id needs an entry in FixedActions, because
// createActions() dereferences its slot without a null test. The order has no effect.
const int BoldActions[] = {380, 294, 59, 224, 414, 261, 61, 56, 800, 185};

} // namespace

// The lookup that the functions below build on. It returns null for an id out of range, for a slot
// without an action, and for any id while the table is still empty, so callers have to test the
// result.
QAction *RMainWindow::action(int id) const
{
    // The range tests have to come first, as at() must not be called with an index outside the
    // vector.
    return id >= 0 && id < m_actionTable.size() ? m_actionTable.at(id) : nullptr;
}

// Follows the same rules as action(): null for an id out of range or a slot without a menu.
QMenu *RMainWindow::menu(int id) const
{
    return id >= 0 && id < m_menuTable.size() ? m_menuTable.at(id) : nullptr;
}

// Lists the ids in their order of creation. The recent-file ids are missing from the result,
// because a single mark stands for them in the table and the mark itself is left out.
QList<int> RMainWindow::fixedActionIds()
{
    QList<int> ids;
    for (const FixedAction &entry : FixedActions)
        if (entry.id != RecentFilesMark)
            ids << entry.id;
    return ids;
}

// Reads the static tables and not the QAction, so it works before createActions() has run and
// gives the original tip even if the action's own tip was changed later.
QString RMainWindow::fixedStatusTip(int id)
{
    // The recent-file ids have no table entries of their own and are recognized by their range.
    // The upper bound is exclusive: with a count of n, the last id that matches is RecentFileBase
    // + n - 1.
    if (id >= RecentFileBase && id < RecentFileBase + RecentFileCount)
        return QString::fromLatin1(RecentFileTip);
    // A linear search over the table. Passing the mark id finds the mark entry, whose null tip
    // becomes a null string, the same result as for an unknown id.
    for (const FixedAction &entry : FixedActions)
        if (entry.id == id)
            return QString::fromLatin1(entry.tip);
    // Reached for ids without a fixed entry, such as those of dynamic actions. Entries with an
    // empty tip also give an empty string, so isEmpty() does not tell an unknown id from a command
    // without a tip.
    return QString();
}

// Makes the action for one slot and replaces the one that was there. Pointers to the earlier
// action that were kept elsewhere dangle after this call, so they should be fetched again through
// action().
QAction *RMainWindow::createAction(int id, const QString &text, const QString &statusTip)
{
    // Out-of-range ids give null and leave the table untouched. createActions() uses the result
    // without a test and so relies on its ids being in range.
    if (id < 0 || id >= ActionCount)
        return nullptr;
    // Brings the table to full size if an action is asked for before createActions() has run;
    // without this the index below would lie outside the vector.
    if (m_actionTable.size() != ActionCount)
        m_actionTable.fill(nullptr, ActionCount);
    // The window is the parent and therefore the owner: actions still alive when it is destroyed
    // are deleted with it.
    auto *a = new QAction(text, this);
    // Deleting a QAction also takes it out of the menus and widgets that show it, so a replacement
    // has to be added to them again. For an empty slot this deletes null, which does nothing.
    delete m_actionTable[id];
    // Keeps the slot from pointing to the deleted object until the new action is stored below.
    m_actionTable[id] = nullptr;
    a->setStatusTip(statusTip);
    // All actions made here are connected to the same slot, so the id stored in the action is what
    // tells them apart.
    a->setData(id);
    connect(a, &QAction::triggered, this, &RMainWindow::processMenuAction);
    m_actionTable[id] = a;
    return a;
}

// A dynamic entry keeps its action once made; the menus change only its
// text and status tip afterwards.
QAction *RMainWindow::dynamicAction(int id, const QString &text, const QString &statusTip)
{
    // An action that exists is reused, so the widgets and menus that hold it stay valid. In that
    // case the text argument is ignored, and a caller that wants a new text has to set it on the
    // returned action.
    QAction *a = action(id);
    if (!a) {
        a = createAction(id, text, statusTip);
        // Happens when the id is out of range; callers have to expect null.
        if (!a)
            return nullptr;
        a->setShortcutContext(Qt::WindowShortcut);
        // Starts without a key. This runs for a new action alone, so a shortcut assigned later
        // survives further calls.
        a->setShortcut(QKeySequence());
    } else if (!statusTip.isEmpty())
        a->setStatusTip(statusTip);
    // Runs on every call, for new and reused actions alike, so the state is brought up to date
    // each time the entry is asked for.
    applyAvailability(a);
    return a;
}

// Works in passes whose order matters: the shortcut and font passes index the table directly and
// need every fixed action to exist already. It is meant to run once, before addWindowActions(),
// the dock functions and dynamicAction().
void RMainWindow::createActions()
{
    // Sets all slots to null without deleting what they pointed to. Actions made earlier would
    // remain children of the window but could no longer be found by id.
    m_actionTable.fill(nullptr, ActionCount);
    for (const FixedAction &entry : FixedActions) {
        // The mark is expanded in place, so the recent-file actions are created between the
        // entries before and after it, here between 11 and 10.
        if (entry.id == RecentFilesMark) {
            for (int i = 0; i < RecentFileCount; ++i) {
                // Uses the ids RecentFileBase, RecentFileBase + 1 and so on, up to RecentFileCount
                // of them. They start with an empty text.
                QAction *a = createAction(RecentFileBase + i, QString(),
                                          QString::fromLatin1(RecentFileTip));
                a->setShortcutContext(Qt::WindowShortcut);
                a->setShortcut(QKeySequence());
            }
            // Needed because the mark has neither a text nor a valid id: createAction() would
            // return null for -1, and the calls on the result below would crash.
            continue;
        }
        QString text = QString::fromLatin1(entry.text);
        // For example, entry 2 has the flag set, so "&Open" gets the ellipsis behind it, while
        // entry 3 has it cleared and stays "&Close".
        if (entry.dialog)
            text += QChar(Ellipsis);
        QAction *a = createAction(entry.id, text, QString::fromLatin1(entry.tip));
        a->setShortcutContext(Qt::WindowShortcut);
        // Leaves the action without a key; commands listed in shortcutTable() get theirs in the
        // next pass.
        a->setShortcut(QKeySequence());
    }
    for (const ActionShortcuts &entry : shortcutTable()) {
        // Collects the keys of one command in table order without repeats. For 222 that is the
        // minus key, then the platform's bindings for Delete, then Backspace, which is left out if
        // the platform already counts it among the Delete bindings.
        QList<QKeySequence> keys;
        for (const Shortcut &s : entry.keys)
            for (const QKeySequence &k : s.sequences())
                if (!keys.contains(k))
                    keys << k;
        // Replaces the whole key list of the action. The first key becomes its primary shortcut,
        // so reordering a table row changes what shortcut() returns.
        m_actionTable[entry.id]->setShortcuts(keys);
    }
    for (int id : BoldActions) {
        // font() returns a copy, so the changed font has to be written back with setFont() to take
        // effect.
        QFont font = m_actionTable[id]->font();
        font.setBold(true);
        m_actionTable[id]->setFont(font);
    }
    // Until the rules first run, a command that is not built says so.
    for (QAction *a : qAsConst(m_actionTable))
        if (a)
            applyAvailability(a);
}

// Attaches the actions to the main window itself. A QAction shortcut works only once the action
// belongs to a widget, and this makes the keys work without the command being in a menu. Run
// before createActions(), it would find no actions and add nothing.
void RMainWindow::addWindowActions()
{
    // The order of the ids becomes the order of the window's actions() list. The list holds only
    // part of the fixed commands; a new command that should be attached to the window has to be
    // entered here too.
    QList<int> ids = {419, 5,   221, 222, 223, 224, 414, 382, 241, 244, 242, 246, 245, 243,
                      247, 249, 251, 252, 253, 270, 296, 297, 330, 331, 332, 311, 312, 314,
                      313, 336, 358, 357, 380, 338, 341, 54};
    // Covers the 19 consecutive ids 79 to 97, each of which has a fixed entry. The remaining two
    // layout commands, 98 and 99, follow by hand, with 99 first.
    for (int id = 79; id <= 97; ++id)
        ids << id;
    ids << 99 << 98 << 359 << 356 << 381 << 350 << 346 << 349 << 51 << 292 << 293 << 291 << 295
        << 294 << 415 << 396 << 395 << 57 << 62 << 58 << 59 << 800 << 339 << 337 << 391 << 384
        << 394 << 400 << 406 << 388 << 386 << 52 << 64 << 65;
    // The flag is read at this one point, so it has to be set before the call. Without it the
    // action for 162 still exists in the table but is not attached to the window.
    if (m_depthcubePresent)
        ids << 162;
    ids << 262 << 263 << 264 << 268 << 266 << 267 << 269 << 265 << 261 << 342 << 343 << 344
        << 345 << 273 << 271 << 272 << 274 << 366 << 367;
    // Ids without an action are skipped silently, so a mistyped number shows up as a missing
    // command and not as a crash.
    for (int id : qAsConst(ids))
        if (QAction *a = action(id))
            addAction(a);
}

// Attaches shared actions to a dock widget in the order of the ids. They are the same objects that
// the window uses, so a change of text or enabled state shows in both places. Calling it again for
// the same widget adds only what is missing.
void RMainWindow::addDockActions(QWidget *table, const QList<int> &ids)
{
    // A dock table that does not exist is accepted and ignored, which spares the three callers
    // below a test.
    if (!table)
        return;
    // Taken once before the loop, so it holds what the widget had on entry. An id listed twice in
    // one call is not caught by it.
    const QList<QAction *> held = table->actions();
    for (int id : ids) {
        QAction *a = action(id);
        // QWidget::addAction() removes an action that is already there and appends it again, which
        // would change the order. Skipping those keeps the present order on repeated calls.
        if (a && !held.contains(a))
            table->addAction(a);
    }
}

// Of these commands, 51 is also attached to the window by addWindowActions(); the other four are
// not in that list.
void RMainWindow::addStationDockActions(QWidget *table)
{
    addDockActions(table, {51, 371, 389, 61, 420});
}

// Here 54 is the one also attached to the window. 402 and 421 have the same texts as 401 and 420
// but are separate commands, so the ids must not be swapped.
void RMainWindow::addSampleDockActions(QWidget *table)
{
    addDockActions(table, {54, 370, 390, 398, 397, 392, 393, 402, 56, 421});
}

// 52, 64 and 65 are shared with the window's own list, while 55 is not in it. The ids need actions
// in the table at the time of the call, as missing ones are passed over and not added later.
void RMainWindow::addIsosurfaceDockActions(QWidget *table)
{
    addDockActions(table, {52, 64, 65, 55});
}
