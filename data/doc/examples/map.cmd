# The station map of the sample collection as a picture, and the data of
# the stations it shows as a spreadsheet file.
open_collection sample/wod_1934_osd.hux
export_graphics 0, out/map.png, 100
export_data out/stations.txt
quit
