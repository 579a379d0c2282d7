# A labelled map, kept as a view file and opened again with that view.
set_var OUT=out
open_collection sample/wod_1934_osd.hux
set_axis_full_ranges 0
set_annotation_style 12, 0, -1, 0, 1
create_annotation 0, -60, 15, 0, 0, "Bottle casts of 7 August 1934"
save_view %OUT%/labelled.xview
export_graphics 0, %OUT%/labelled.png, 100
open_collection sample/wod_1934_osd.hux, %OUT%/labelled.xview
export_graphics 0, %OUT%/reopened.png, 100
quit
