# The batch run over the sample casts. Every path is relative to the folder
# the program starts in: sheet/ holds the casts as a spreadsheet file, work/
# the sample collection, out/ receives what the run writes.

# The spreadsheet file becomes a collection of its own.
open_data_file sheet/casts.txt

set_var OUT = out
open_collection work/wod_1934_osd.hux
load_view $OneScatterWin$
export_graphics 0, %OUT%/map.png, 100
export_graphics 0, %OUT%/map.eps, 100
export_graphics 1, %OUT%/window.png, 100
export_graphics 1, %OUT%/window.eps, 100
export_data %OUT%/stations.txt
save_view %OUT%/sample.xview

# A changed view that is not saved does not hold up the end of the program.
set_axis_full_ranges -1
quit
